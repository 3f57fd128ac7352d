#pragma once

#include <QLocale>
#include <QString>

class RecordingMessages;

// What every test gets from the test main: Qt on the offscreen platform, a
// fresh home folder, settings store and working folder for each test case,
// a message presenter that records boxes instead of showing them, and the
// locale of the run.
//
// The locale does not come from the machine: a run is under the C locale,
// or under the locale that the environment variable OSTREL_TEST_LOCALE names
// (such as "ar_EG", Arabic with its own digits: the suite's second run, CTest
// label "locale"). It is both the system locale (which Qt reads from LC_ALL
// once, and which QDate::toString with a format follows) and the default
// locale, set again at every test start.
namespace TestEnvironment {

constexpr const char* localeVariable = "OSTREL_TEST_LOCALE";

// The locale of this run: the C locale unless the environment names another.
QLocale runLocale();

// The home folder of the running test (also its working folder).
QString homeDir();
// The message presenter of the running test, emptied at every test start.
RecordingMessages& messages();
// Switches the application name (and so the settings store) for the rest of
// the running test; the next test starts as "Ostrel" again.
void useApplicationName(const QString& name);

} // namespace TestEnvironment
