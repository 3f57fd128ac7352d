#pragma once

#include "acquisition/ostrelmainwindow.h"
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "common/savingdirs.h"
#include "tests/support/acquisitiontest.h"
#include "tests/support/widgetlookup.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The acquisition program's main window over simulated units, with the
// saving folders of a started program: its commands, labels, timers and tabs
// at hand, the units it connects, the status ticks of a run on the manual
// clock, and what the units counted against what the spectra files hold.
class AcquisitionWindowTest : public AcquisitionTest, public WindowCommands<OstrelMainWindow> {
protected:
    using Counts = std::map<std::uint32_t, std::uint32_t>;

    void SetUp() override;
    void TearDown() override;

    QString label(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->text(); }
    QTimer* timer(const char* name) const { return window->findChild<QTimer*>(QLatin1String(name)); }
    QTabWidget* tabs() const { return window->findChild<QTabWidget*>(QStringLiteral("tabWidgetVarnok")); }
    QStringList tabTexts() const;
    QStringList unitSerials() const;
    // Which of the discovery, status and autosave timers run.
    std::vector<bool> runningTimers() const;

    // Loads the units (by default powered units "1701", a master, and
    // "1702", a slave, each with probes "P0-1" on port 0 and "P2-1" on port
    // 2) and connects them with the Connect command.
    void connectUnits(const std::vector<SimulatedUnit>& units = defaultUnits());
    static std::vector<SimulatedUnit> defaultUnits();
    // A main window started afresh, as after a restart of the program.
    void restartWindow() { window = std::make_unique<OstrelMainWindow>(); }
    OstrelWidget* unitAt(int index) const { return window->connectedUnits()[index]; }
    OstrelSpectrumPlotWidget* plot(int unit, int port) const { return plotOf(*unitAt(unit), port); }
    void save() { window->saveSpectrumFile(QString()); }

    // One status tick after the clock moved on.
    void tick(double seconds);
    // Ticks 0.5 s apart; with autosaveEvery, an autosave after every so many.
    void ticks(int count, int autosaveEvery = 0);

    // The finished steps of a unit's port since its last clear, as step ->
    // count.
    static Counts truth(const std::string& unitSerial, int port);
    // What the port of a connected unit counted up to now: the finished
    // steps, and the step in progress with its count so far when there is
    // one.
    Counts counted(int unit, int port) const;
    // What the default probes (ports 0 and 2) of the first two units
    // counted up to now.
    struct RunCounts {
        Counts counts[2][2];
    };
    RunCounts countedNow() const;
    // The spectra file holds exactly these counts, none of them empty, for
    // the default probes of the default units.
    static void expectFileHolds(const QString& path, const RunCounts& run, const char* what);
};
