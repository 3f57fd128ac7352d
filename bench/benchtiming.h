#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The median time of one call of run in microseconds, after one warm-up
// call, over at least five calls and half a second.
template <typename Run>
double microsecondsPerRun(Run run)
{
    using Clock = std::chrono::steady_clock;
    run();
    std::vector<double> times;
    const Clock::time_point start = Clock::now();
    while (times.size() < 5 || Clock::now() - start < std::chrono::milliseconds(500)) {
        const Clock::time_point before = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}
