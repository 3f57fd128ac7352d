#pragma once

// The start-up of the analysis program before its main window opens:
// organisation and application names (they place the settings store), the
// version, the colour-list type of the settings store and the icon
// resources. Needs the application object.
namespace AnalyzerStartup {

constexpr const char* applicationName = "Ostrel Analyzer";

void prepareApplication();

} // namespace AnalyzerStartup
