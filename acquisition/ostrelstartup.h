#pragma once

#include <QString>

// The start-up of the acquisition program before its main window opens:
// organisation and application names (they place the settings store), the
// version, the colour-list type of the settings store, the saving folder with
// its sub-folders "Devices" and "Spectra", and the defaults of the check-log
// settings. Needs the application object.
namespace OstrelStartup {

constexpr const char* applicationName = "Ostrel";

void prepareApplication();

} // namespace OstrelStartup
