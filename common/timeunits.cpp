/*
 * Looks up a time unit's length and axis label by code in one constant table; both public
 * functions go through unitOf, so neither can index outside it.
 */
#include "common/timeunits.h"

#include <QCoreApplication>

namespace {

struct TimeUnit {
    double seconds;
    const char* label;
};

// Indexed by code - 1.
constexpr TimeUnit units[] = {
    {0.000001, QT_TRANSLATE_NOOP("TimeUnits", "\xce\xbcs")}, // Greek mu (U+03BC), then s
    {0.001, QT_TRANSLATE_NOOP("TimeUnits", "ms")},
    {1.0, QT_TRANSLATE_NOOP("TimeUnits", "s")},
    {60.0, QT_TRANSLATE_NOOP("TimeUnits", "min")},
    {3600.0, QT_TRANSLATE_NOOP("TimeUnits", "h")},
    {86400.0, QT_TRANSLATE_NOOP("TimeUnits", "d")},
    {604800.0, QT_TRANSLATE_NOOP("TimeUnits", "weeks")},
    {2592000.0, QT_TRANSLATE_NOOP("TimeUnits", "months")},
    {31557600.0, QT_TRANSLATE_NOOP("TimeUnits", "years")},
};

const TimeUnit& unitOf(int code)
{
    constexpr int count = static_cast<int>(sizeof(units) / sizeof(units[0]));
    // Codes start at 1 and the array at 0: code 4 reads units[3], 60 s, while 0 and 10 fail the
    // range test and read units[2], seconds.
    return code >= 1 && code <= count ? units[code - 1] : units[TimeUnits::seconds - 1];
}

} // namespace

namespace TimeUnits {

double secondsPerUnit(int code)
{
    return unitOf(code).seconds;
}

QString label(int code)
{
    return QCoreApplication::translate("TimeUnits", unitOf(code).label);
}

} // namespace TimeUnits
