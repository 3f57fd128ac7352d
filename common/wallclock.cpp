/*
 * Answers from one process-wide reading that starts out invalid; while it is invalid, the system
 * clock is asked.
 */
#include "common/wallclock.h"

namespace {

QDateTime& manualReading()
{
    static QDateTime reading;
    return reading;
}

} // namespace

namespace WallClock {

QDateTime now()
{
    return manualReading().isValid() ? manualReading() : QDateTime::currentDateTime();
}

void setManualReading(const QDateTime& reading)
{
    manualReading() = reading;
}

} // namespace WallClock
