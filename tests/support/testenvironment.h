#pragma once

#include <QString>

class RecordingMessages;

// What every test gets from the test main: Qt on the offscreen platform, a
// fresh home folder, settings store and working folder for each test case,
// and a message presenter that records boxes instead of showing them.
namespace TestEnvironment {

// The home folder of the running test (also its working folder).
QString homeDir();
// The message presenter of the running test, emptied at every test start.
RecordingMessages& messages();
// Switches the application name (and so the settings store) for the rest of
// the running test; the next test starts as "Ostrel" again.
void useApplicationName(const QString& name);

} // namespace TestEnvironment
