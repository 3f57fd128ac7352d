/*
 * Holds the injected faults in the order they were added and decides, call by call, which code a
 * call must fail with. check() filters the unspent entries through matches() and keeps a match
 * count and a spent flag in each, so the outcome depends on the calls seen before.
 */
#include "faulttable.h"

#include <algorithm>

namespace kovlink::sim {

int FaultTable::add(const control::Fault& fault)
{
    if (fault.code == KOVLINK_OK || fault.nth < 1)
        return 0;
    entries_.push_back(Entry{nextId_, fault});
    return nextId_++;
}

void FaultTable::remove(int id)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
                   entries_.end());
}

bool FaultTable::matches(const control::Fault& fault, const CallTarget& target)
{
    if (!fault.function.empty() && fault.function != target.function)
        return false;
    if (fault.parameterId >= 0 && fault.parameterId != target.parameterId)
        return false;
    if (!fault.unitSerial.empty() && (!target.unitSerial || fault.unitSerial != *target.unitSerial))
        return false;
    return fault.port < 0 || fault.port == target.port;
}

int FaultTable::check(const CallTarget& target)
{
    using When = control::Fault::When;
    int code = KOVLINK_OK;
    for (Entry& entry : entries_) {
        if (entry.spent || !matches(entry.fault, target))
            continue;
        ++entry.matches;
        bool fires = false;
        switch (entry.fault.when) {
        case When::Always:
            fires = true;
            break;
        case When::Once:
            // With nth 3, Once lets two matching calls pass, fails the third and is spent;
            // FromNthCall fails the third and all later ones.
            fires = entry.matches == entry.fault.nth;
            entry.spent = fires;
            break;
        case When::FromNthCall:
            fires = entry.matches >= entry.fault.nth;
            break;
        }
        // The first firing entry sets the code, but the loop goes on so that later entries count
        // this call too.
        if (fires && code == KOVLINK_OK)
            code = entry.fault.code;
    }
    return code;
}

} // namespace kovlink::sim
