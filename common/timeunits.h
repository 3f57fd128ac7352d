#pragma once

#include <QString>

// The time units of the acquisition timing and of the time axes, by code:
// 1 microseconds, 2 milliseconds, 3 seconds, 4 minutes, 5 hours, 6 days,
// 7 weeks, 8 months (30 days), 9 years (365.25 days). Any other code counts
// as seconds.
namespace TimeUnits {

constexpr int seconds = 3;

// Seconds in one unit of the code.
double secondsPerUnit(int code);

// The translated short label of the code as an axis shows it ("ms", "min",
// ...); "s" for codes outside the table.
QString label(int code);

} // namespace TimeUnits
