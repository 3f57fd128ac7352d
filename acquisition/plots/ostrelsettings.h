#pragma once

#include "common/sharedsettings.h"
#include "common/timeunits.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// Every key of the acquisition program's settings store (organisation
// "DRAVIK", application "Ostrel") that is the acquisition program's own, with
// its type and default. The keys both programs use (the saving folders, the
// balloon colours, the image export, the calibration dialog, the main
// window's geometry and the spectrum plot keys both plots read alike) are
// named in common/sharedsettings.h and reached through this namespace as
// well: OstrelSettings::plotGrids is SharedSettings::plotGrids.
namespace OstrelSettings {

using namespace SharedSettings;

// The check log (acquisition/checklog.h); the start-up stores both defaults
// when they are missing.
inline const SettingsKey<bool> checkLogOn{"activateLogFile", false};
inline const SettingsKey<QString> checkLogFileName{"logFilename", QStringLiteral("log_checks.txt")};

// The current spectra file (acquisition/spectrafilewriter.h): its path and
// the unit string of its units. Both change while the program runs.
inline const SettingsKey<QString> currentSpectraFile{"data/spectrum/currentFilename", QString()};
inline const SettingsKey<QString> currentSpectraUnits{"data/spectrum/currentVARNOK", QString()};

// The short view of the main window's plots: whether it is on and how many
// channels it shows.
inline const SettingsKey<bool> shortViewOn{"preferences/spectrumplot/shortViewOn", false};
inline const SettingsKey<int> shortViewChannels{"preferences/spectrumplot/shortViewNumChannels", 50};

// The live spectrum plot's own keys: the two background colours (top and
// bottom of a gradient) and the fill of a ROI being selected.
inline const SettingsKey<QColor> plotBackColorTop{"preferences/spectrumplot/backcolor1", QColor(255, 255, 255)};
inline const SettingsKey<QColor> plotBackColorBottom{"preferences/spectrumplot/backcolor2", QColor(255, 255, 255)};
inline const SettingsKey<QColor> roiSelectionColor{"preferences/spectrumplot/cursors/ROIselectionColor",
                                                   QColor(255, 0, 255)};

// The background and data colours of a unit's six plots, one list per unit
// index (the unit's tab); an absent or short list leaves those plots as they
// are.
inline const NumberedSettingsKey<QList<QColor>> unitBackColors{"preferences/varnok/colorsBack", QList<QColor>()};
inline const NumberedSettingsKey<QList<QColor>> unitDataColors{"preferences/varnok/colorsData", QList<QColor>()};

// The MCS setup: the time-unit codes of its dwell and total times.
inline const SettingsKey<int> mcsDwellTimeUnit{"preferences/mcssetup/unitDwellTime", TimeUnits::seconds};
inline const SettingsKey<int> mcsTotalTimeUnit{"preferences/mcssetup/unitTotalTime", TimeUnits::seconds};

// The probe setup dialog: its geometry, and its size with and without the
// scan panel. The sizes are applied only when stored, so their default is
// the dialog's size at the time.
inline const SettingsKey<QByteArray> probeSetupGeometry{"preferences/probesetup/geometry", QByteArray()};
inline const SettingsKey<int> probeSetupWidth{"preferences/probesetup/width", 0};
inline const SettingsKey<int> probeSetupWidthWithScan{"preferences/probesetup/widthPHA", 0};
inline const SettingsKey<int> probeSetupHeight{"preferences/probesetup/height", 0};

// The probe setup's pulse-height scan: channels and sweeps.
inline const SettingsKey<int> phaChannelCount{"preferences/probesetup/pha/numchannels", 128};
inline const SettingsKey<int> phaSweepCount{"preferences/probesetup/pha/numsweeps", 10};

// The scan's plot in the probe setup dialog.
inline const SettingsKey<bool> phaPlotFramed{"preferences/probesetup/phaplot/framedplot", false};
inline const SettingsKey<int> phaPlotFontSize{"preferences/probesetup/phaplot/fontsize", 8};
inline const SettingsKey<int> phaPlotScaleType{"preferences/probesetup/phaplot/scaleType", 0};
inline const SettingsKey<int> phaPlotMarkerType{"preferences/probesetup/phaplot/markers/type", 0};
inline const SettingsKey<int> phaPlotMarkerSize{"preferences/probesetup/phaplot/markers/size", 3};
inline const SettingsKey<QColor> phaPlotMarkerColor{"preferences/probesetup/phaplot/markers/color", QColor(Qt::black)};
inline const SettingsKey<int> phaPlotLineType{"preferences/probesetup/phaplot/line/type", 4};
inline const SettingsKey<int> phaPlotLineSize{"preferences/probesetup/phaplot/line/size", 1};
// The tracer takes the text colour that contrasts with this one.
inline const SettingsKey<QColor> phaPlotLineColor{"preferences/probesetup/phaplot/line/color", QColor(Qt::black)};
inline const SettingsKey<QColor> phaPlotDataColor{"preferences/probesetup/phaplot/plotdatacolor", QColor(Qt::black)};
inline const SettingsKey<QColor> phaPlotBackColor{"preferences/probesetup/phaplot/plotbackcolor", QColor(Qt::white)};
inline const SettingsKey<QColor> phaPlotWindowColor{"preferences/probesetup/phaplot/ROIColor", QColor(Qt::red)};
inline const SettingsKey<QColor> phaPlotSelectionColor{"preferences/probesetup/phaplot/ROIselectionColor",
                                                       QColor(Qt::green)};
// The colour dialogs of the scan plot start from the stored colour, and from
// white when none is stored (the data colour too, whose curve is black then).
inline const QColor phaPlotColourDialogStart(Qt::white);

} // namespace OstrelSettings
