// The log of library calls, bounded: past its capacity the oldest records
// are dropped; a capacity of 0 keeps none.
#pragma once

#include "kovlink/kovlink_control.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace kovlink::sim {

class CallLog {
public:
    void setCapacity(std::size_t capacity);
    std::size_t capacity() const { return capacity_; }
    bool enabled() const { return capacity_ > 0; }
    void add(control::CallRecord record);
    std::vector<control::CallRecord> records() const { return {records_.begin(), records_.end()}; }
    void clear() { records_.clear(); }

private:
    std::size_t capacity_ = control::defaultCallLogCapacity;
    std::deque<control::CallRecord> records_;
};

} // namespace kovlink::sim
