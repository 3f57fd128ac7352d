/*
 * Drops records from the front, so that the newest remain, in the order they were added.
 */
#include "calllog.h"

namespace kovlink::sim {

void CallLog::setCapacity(std::size_t capacity)
{
    capacity_ = capacity;
    while (records_.size() > capacity_)
        records_.pop_front();
}

void CallLog::add(control::CallRecord record)
{
    // Without this return, a log of capacity 0 would pop from an empty deque below.
    if (capacity_ == 0)
        return;
    if (records_.size() == capacity_)
        records_.pop_front();
    records_.push_back(std::move(record));
}

} // namespace kovlink::sim
