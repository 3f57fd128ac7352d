#pragma once

#include "common/wallclock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// The programs' wall clock (common/wallclock.h) standing still at a known
// local date and time for the life of the object, moved only by advance();
// the system clock again afterwards (and at every test start). The dates and
// names of the files written meanwhile are known to the second.
class ManualWallClock {
public:
    explicit ManualWallClock(const QDateTime& start = QDateTime(QDate(2027, 1, 4), QTime(13, 5, 9)))
        : reading_(start)
    {
        WallClock::setManualReading(reading_);
    }
    ~ManualWallClock() { WallClock::setManualReading(QDateTime()); }
    ManualWallClock(const ManualWallClock&) = delete;
    ManualWallClock& operator=(const ManualWallClock&) = delete;

    void advance(qint64 seconds)
    {
        reading_ = reading_.addSecs(seconds);
        WallClock::setManualReading(reading_);
    }
    QDateTime reading() const { return reading_; }

private:
    QDateTime reading_;
};
