#pragma once

#include "common/settingskey.h"

#include <QByteArray>
#include <QColor>
#include <QString>

// Every key of the analysis program's settings store (organisation "DRAVIK",
// application "Ostrel Analyzer") that is the analysis program's own, with its
// type and default. Keys both programs use are the shared core's:
// "default_saving_dirs" (common/savingdirs.h), the ROI balloon colours
// (QBalloonTip) and the remembered format of the plot image export
// (common/plotimageexport.h). Defaults that depend on the running program
// (translated filter texts) are given where the key is read.
namespace AnalyzerSettings {

// Main window.
inline const SettingsKey<QByteArray> mainWindowGeometry{"preferences/mainwindow/geometry", QByteArray()};
inline const SettingsKey<int> mainWindowViewMode{"preferences/mainwindow/viewmode", 0};

// Spectrum plot: look and axes.
inline const SettingsKey<int> plotFontSize{"preferences/spectrumplot/fontsize", 10};
inline const SettingsKey<bool> plotFramed{"preferences/spectrumplot/framedplot", false};
inline const SettingsKey<bool> plotGrids{"preferences/spectrumplot/grids", false};
inline const SettingsKey<QColor> plotBackColor{"preferences/spectrumplot/backcolor", QColor(255, 255, 255)};
inline const SettingsKey<int> plotScaleType{"preferences/spectrumplot/scaleType", 0};
inline const SettingsKey<int> plotXScale{"preferences/spectrumplot/xScale", 0};
inline const SettingsKey<int> plotXScaleUnits{"preferences/spectrumplot/xScaleUnits", -1};
inline const SettingsKey<int> plotYScale{"preferences/spectrumplot/yScale", 0};

// Spectrum plot: cursor and mouse modes.
inline const SettingsKey<int> cursorType{"preferences/spectrumplot/cursors/type", 0};
inline const SettingsKey<QColor> cursorColor{"preferences/spectrumplot/cursors/color", QColor(255, 0, 0)};
inline const SettingsKey<double> cursorAngle{"preferences/spectrumplot/cursors/angle", 0.0};
inline const SettingsKey<int> roiSelectionMode{"preferences/spectrumplot/cursors/ROIselectionMode", 0};
inline const SettingsKey<int> zoomMode{"preferences/spectrumplot/cursors/zoomMode", 0};

// Spectrum plot: the spectrum curve.
inline const SettingsKey<int> spectrumMarkerType{"preferences/spectrumplot/spectrum/markers/type", 0};
inline const SettingsKey<int> spectrumMarkerSize{"preferences/spectrumplot/spectrum/markers/size", 1};
inline const SettingsKey<QColor> spectrumMarkerColor{"preferences/spectrumplot/spectrum/markers/color", QColor(0, 0, 0)};
inline const SettingsKey<int> spectrumLineType{"preferences/spectrumplot/spectrum/line/type", 3};
inline const SettingsKey<int> spectrumLineSize{"preferences/spectrumplot/spectrum/line/size", 1};
inline const SettingsKey<QColor> spectrumLineColor{"preferences/spectrumplot/spectrum/line/color", QColor(0, 0, 0)};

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
