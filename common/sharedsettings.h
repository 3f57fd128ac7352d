#pragma once

#include "common/settingskey.h"

#include <QByteArray>
#include <QColor>
#include <QString>

// Every settings key both programs use, with its type and default. Each
// program keeps its own store (application "Ostrel" or "Ostrel Analyzer"), so
// a key here is one name in each store: the keys the shared code reads (the
// saving folders, the balloon, the image export, the calibration dialog and
// its plot) and the spectrum plot keys both programs' plots read alike. The
// programs' own keys are in acquisition/plots/ostrelsettings.h
// (OstrelSettings) and analysis/plot/analyzersettings.h (AnalyzerSettings);
// both namespaces take these in, so a program names every key through its
// own module.
namespace SharedSettings {

// Saving folders. Their default is the folder "Ostrel" in the user's home
// folder (defaultSavingFolder(), common/savingdirs.h), given where they are
// read; the declared default is not used.
inline const SettingsKey<QString> savingFolder{"default_saving_dirs", QString()};
inline const SettingsKey<QString> devicesSavingFolder{"default_saving_dirs/Devices", QString()};
inline const SettingsKey<QString> spectraSavingFolder{"default_saving_dirs/Spectra", QString()};
// The folder the exports of the acquisition plots propose; nothing stores it.
inline const SettingsKey<QString> plotExportFolder{"default_saving_dirs/root", QString()};

// The name filter the plot image export last used; by default the first of
// its translated filters, given where it is read.
inline const SettingsKey<QString> imageExportFormat{"imageexport/fileformat", QString()};

// The calibration dialog and its plot.
inline const SettingsKey<QByteArray> calibrationGeometry{"preferences/calibration/geometry", QByteArray()};
inline const SettingsKey<int> calibrationPlotFontSize{"preferences/calibrationplot/fontsize", 10};
inline const SettingsKey<bool> calibrationPlotFramed{"preferences/calibrationplot/framedplot", false};
inline const SettingsKey<QColor> calibrationPlotBackColor{"preferences/calibrationplot/backcolor",
                                                          QColor(255, 255, 255)};

// The colours of a plot's information balloon (common/widgets/qballoontip.h),
// one group per program; the group is the keys' common path.
struct BalloonColourKeys {
    SettingsKey<QColor> text;
    SettingsKey<QColor> back;
    SettingsKey<int> transparency; // percent

    QString group() const { return text.name().section(QLatin1Char('/'), 0, -2); }
};
inline const BalloonColourKeys acquisitionBalloon{
    {"preferences/model/peak/colorBalloonText", QColor(0, 0, 0)},
    {"preferences/model/peak/colorBalloonBack", QColor(100, 149, 237)},
    {"preferences/model/peak/colorBalloonTransparency", 20},
};
inline const BalloonColourKeys analysisBalloon{
    {"preferences/spectrumplot/roi/colorBalloonText", QColor(0, 0, 0)},
    {"preferences/spectrumplot/roi/colorBalloonBack", QColor(100, 149, 237)},
    {"preferences/spectrumplot/roi/colorBalloonTransparency", 20},
};

// The main window.
inline const SettingsKey<QByteArray> mainWindowGeometry{"preferences/mainwindow/geometry", QByteArray()};

// Spectrum plot: look and axes.
inline const SettingsKey<int> plotFontSize{"preferences/spectrumplot/fontsize", 10};
inline const SettingsKey<bool> plotFramed{"preferences/spectrumplot/framedplot", false};
inline const SettingsKey<bool> plotGrids{"preferences/spectrumplot/grids", false};
inline const SettingsKey<int> plotScaleType{"preferences/spectrumplot/scaleType", 0};
inline const SettingsKey<int> plotXScale{"preferences/spectrumplot/xScale", 0};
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
inline const SettingsKey<QColor> spectrumMarkerColor{"preferences/spectrumplot/spectrum/markers/color",
                                                     QColor(0, 0, 0)};
inline const SettingsKey<int> spectrumLineSize{"preferences/spectrumplot/spectrum/line/size", 1};
inline const SettingsKey<QColor> spectrumLineColor{"preferences/spectrumplot/spectrum/line/color", QColor(0, 0, 0)};

} // namespace SharedSettings
