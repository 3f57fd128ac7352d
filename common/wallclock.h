#pragma once

#include <QDateTime>

// The local date and time that the programs write into their files and file
// names (the spectra file's name, STARTDATE and LASTDATE, the device settings
// file's FILEDATE, the document file's dates). It reads the system clock at
// every call.
//
// The one seam for tests: setManualReading puts a fixed reading in place of
// the system clock, so that a test knows the dates a file gets and moves
// them only when it says (tests/support/manualwallclock.h). Nothing of the
// programs calls it.
namespace WallClock {

// The system clock's local date and time, or the manual reading while there
// is one.
QDateTime now();

// From now on now() answers reading; an invalid reading gives the system
// clock back.
void setManualReading(const QDateTime& reading);

} // namespace WallClock
