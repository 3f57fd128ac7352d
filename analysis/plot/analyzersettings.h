#pragma once

#include "common/sharedsettings.h"

#include <QByteArray>
#include <QColor>
#include <QString>

// Every key of the analysis program's settings store (organisation "DRAVIK",
// application "Ostrel Analyzer") that is the analysis program's own, with its
// type and default. The keys both programs use (the saving folders, the
// balloon colours, the image export, the calibration dialog, the main
// window's geometry and the spectrum plot keys both plots read alike) are
// named in common/sharedsettings.h and reached through this namespace as
// well: AnalyzerSettings::plotGrids is SharedSettings::plotGrids. Defaults
// that depend on the running program (translated filter texts) are given
// where the key is read.
namespace AnalyzerSettings {

using namespace SharedSettings;

// Main window: the view mode of the document area.
inline const SettingsKey<int> mainWindowViewMode{"preferences/mainwindow/viewmode", 0};

// Spectrum plot: background, time unit of the x axis and the spectrum's line.
inline const SettingsKey<QColor> plotBackColor{"preferences/spectrumplot/backcolor", QColor(255, 255, 255)};
inline const SettingsKey<int> plotXScaleUnits{"preferences/spectrumplot/xScaleUnits", -1};
inline const SettingsKey<int> spectrumLineType{"preferences/spectrumplot/spectrum/line/type", 3};

// Spectrum plot: the fit curves.
inline const SettingsKey<int> fitMarkerType{"preferences/spectrumplot/fit/markers/type", 0};
inline const SettingsKey<int> fitMarkerSize{"preferences/spectrumplot/fit/markers/size", 1};
inline const SettingsKey<QColor> fitMarkerColor{"preferences/spectrumplot/fit/markers/color", QColor(255, 0, 0)};
inline const SettingsKey<int> fitLineType{"preferences/spectrumplot/fit/line/type", 1};
inline const SettingsKey<int> fitLineSize{"preferences/spectrumplot/fit/line/size", 2};
inline const SettingsKey<QColor> fitLineColor{"preferences/spectrumplot/fit/line/color", QColor(255, 0, 0)};

// Spectrum plot: the ROI curves.
inline const SettingsKey<QColor> roiColor{"preferences/spectrumplot/roi/color", QColor(0, 0, 255)};
inline const SettingsKey<QColor> roiSelectionColor{"preferences/spectrumplot/roi/selectionColor", QColor(255, 0, 255)};
inline const SettingsKey<QColor> roiCentroidColor{"preferences/spectrumplot/roi/centroidColor", QColor(0, 0, 0)};
inline const SettingsKey<QColor> roiBackColor{"preferences/spectrumplot/roi/backColor", QColor(128, 0, 128)};

// File dialogs; the default filter texts are translated, so the readers pass
// their own first filter as the default.
inline const SettingsKey<QString> lastUsedFileFormat{"lastusedfileformat", QString()};
inline const SettingsKey<QString> programSaveDir{"preferences/program/saveDir", QString()};

// Report.
inline const SettingsKey<int> reportPageOrientation{"reports/pageOrientation", 0};
inline const SettingsKey<int> reportPageSize{"reports/pageSize", 0};
inline const SettingsKey<int> reportLogoSize{"preferences/program/reportlogosize", 20};
inline const SettingsKey<QString> reportLogoPosition{"preferences/program/reportlogopos", QStringLiteral("left")};

} // namespace AnalyzerSettings
