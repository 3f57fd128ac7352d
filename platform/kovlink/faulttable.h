// Faults injected into the simulated units: calls that fail with a code.
#pragma once

#include "kovlink/kovlink_control.h"

#include <string>
#include <vector>

namespace kovlink::sim {

// What a call addresses, for matching it against the faults.
struct CallTarget {
    const char* function;
    int parameterId = -1;
    const std::string* unitSerial = nullptr; // null when the call addresses no unit
    int port = -1;                           // -1 when the call addresses no port
};

class FaultTable {
public:
    // Returns the fault's id (from 1), or 0 when the fault is refused (code 0,
    // or nth below 1).
    int add(const control::Fault& fault);
    void remove(int id);
    void clear() { entries_.clear(); }

    // Counts the call for every fault it matches; returns the code of the
    // first fault that fires on it, 0 when none does.
    int check(const CallTarget& target);

private:
    struct Entry {
        int id;
        control::Fault fault;
        int matches = 0;
        bool spent = false;
    };
    static bool matches(const control::Fault& fault, const CallTarget& target);

    std::vector<Entry> entries_;
    int nextId_ = 1;
};

} // namespace kovlink::sim
