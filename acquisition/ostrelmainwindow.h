#pragma once

#include "acquisition/spectrafilewriter.h"
#include "acquisition/unitdiscovery.h"
#include "common/toolbarparts.h"

#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QString>

class OstrelWidget;
class QAction;
class QCloseEvent;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QVBoxLayout;

// The form of the main window, built in code: a central widget whose
// vertical layout holds the tab widget of the units, a menu bar without
// menus and the status bar.
struct OstrelMainWindowForm {
    QWidget* centralwidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidgetVarnok = nullptr;
    QMenuBar* menubar = nullptr;
    QStatusBar* statusbar = nullptr;

    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
};

// The main window of the acquisition program: one tab per connected unit
// (the master in tab 0), the tool bar with every command, the logo tool bar
// and three status-bar fields. It finds and connects units, runs the
// commands on all of them, and owns the three timers of the program: the
// discovery timer (while "Looking for" is on), the status timer (polls the
// units while the current one acquires) and the autosave timer (writes the
// spectra file while the current unit acquires). Device operations and
// modal dialogs run with the timers paused.
class OstrelMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit OstrelMainWindow(QWidget* parent = nullptr);
    ~OstrelMainWindow() override;

    // Discovery and connection.
    int lookForDevices();
    void addUnits(const QList<DeviceEntry>& entries);
    bool isSerialOpen(const QString& serial) const;
    void setLookingFor(bool on);
    void onConnectTriggered();
    // Reads out and saves what the units hold, then closes them. When that
    // save fails with steps not written, asks first (retry, close anyway or
    // keep the units); false when the units stay open.
    bool disconnectAll();

    // Timers and status.
    void pauseTimers();
    void resumeTimers();
    void onUnitTimerRequest(bool bON);
    OstrelWidget* currentUnit() const;
    void updateStatus();
    static QString acquisitionStatusText(int status);

    // Commands of the tool bar.
    void startAll();
    void stopAll();
    void clearAll();
    void setPower(bool on);
    void refreshProbes();
    void mcsSetup();
    void setShortViewAll(bool on);
    void setGridsAll(bool on);
    void onAxisYToggled(bool on);
    void onNormYToggled(bool on);
    void setYScaleTypeAll(int type);
    void setXAxisChannelAll();
    void setTimeUnitAll(int code);
    // A probe's calibration is to change: the current file is finished and
    // a new one begins. When the save fails, *begun is set to false (after a
    // box) and the calibration is not to change.
    void onCreateNewSpectrumFile(bool* begun);
    void onAutosaveTimeout();

    // Spectra file (the rules: SpectraFileWriter). A save continues the
    // current file (or the file named, when fileName is not empty; every
    // caller passes an empty name) while it is usable and belongs to the
    // units open now, else it starts a new one. With units open it runs with
    // the timers paused. It never shows a box: a current file left alone and
    // a failed write are shown in the status bar and the check log, and
    // every point not written stays pending for the next save. The result
    // tells the caller whether the file was written.
    SpectraSaveResult saveSpectrumFile(const QString& fileName);
    // Makes, stores and returns the path of the next spectra file; creates
    // no file. Two calls within a second give two names.
    QString newSpectrumFileName();
    // True when the stored current file carries the unit string of the units
    // open now, in its name and as the stored unit string.
    bool currentFileMatchesUnits() const;

    void showAbout();
    void showCriticalMessage(const QString& text, const QString& informativeText);

    // The size the window opens at when no geometry is stored: at least
    // 800 x 600 and wide enough to show the whole tool bar, within the
    // available area of the screen.
    QSize defaultSize(const QRect& availableScreen) const;

    // The connected units in tab order; entry 0 is the master.
    const QList<OstrelWidget*>& connectedUnits() const { return units; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    QAction* createAction(const QString& text, const QString& toolTip, const char* iconFile, bool checkable,
                          bool enabled);
    void createToolBars();
    void createTimers();
    void readSettings();
    void writeSettings();

    // Spectra file: what a save reports, in the status bar and the check
    // log.
    void showSaveProblems(const SpectraSaveResult& result);
    void reportSpectraFileProblem(const QString& text);
    // Every unit's finished steps and steps in progress into the plots: up
    // to 512 per unit (a status tick), or all they hold. A unit that dropped
    // steps from its full queue since the last read-out is reported in the
    // status bar and the check log.
    void readOutAll(bool everything);
    void reportDroppedSteps(const QString& unitTitle, quint32 newlyDropped, quint32 dropped);
    // Everything the units hold into the plots, then saveSpectrumFile: what
    // the units counted up to now reaches the file.
    SpectraSaveResult readOutAndSave();
    // Before an action that begins a new file: readOutAndSave, and when that
    // fails with steps not written, the critical box that says so and what
    // was not done (notDone); false then, and the action is not to happen.
    bool finishSpectraFile(const QString& notDone);
    // readOutAndSave before the units close, asking after a failed save;
    // false when the user keeps the units.
    bool saveBeforeUnitsClose();

    // Notes the master's status at a tick (the current unit's status when
    // the master is the current unit; null when that read failed) and tells
    // whether the master's run ended since the last tick.
    bool noteMasterStatus(OstrelWidget* current, const int* currentStatus);

    // Connection steps.
    void placeUnit(OstrelWidget* unit, bool atFront);
    void copyTimingFrom(OstrelWidget* source);
    void applyStoredShortView();
    void setViewActionsEnabled(bool on);

    OstrelMainWindowForm* form;

    QToolBar* mainToolBar = nullptr;
    QAction* connectAction = nullptr;
    QAction* disconnectAction = nullptr;
    QAction* lookingForAction = nullptr;
    QAction* powerOnAction = nullptr;
    QAction* powerOffAction = nullptr;
    QAction* refreshAction = nullptr;
    QAction* mcsSetupAction = nullptr;
    QAction* clearAction = nullptr;
    QAction* startAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* fullViewAction = nullptr;
    QAction* shortViewAction = nullptr;
    QAction* gridsAction = nullptr;
    QAction* axisYAction = nullptr;
    QAction* normYAction = nullptr;
    ToolBarParts::SpectrumAxisButtons axisButtons;

    QLabel* connectedLabel = nullptr;
    QLabel* modeLabel = nullptr;
    QLabel* statusLabel = nullptr;

    QTimer* discoveryTimer = nullptr;
    QTimer* statusTimer = nullptr;
    QTimer* autosaveTimer = nullptr;
    bool statusTimersWereActive = false;
    bool discoveryTimerWasActive = false;
    // Whether the master acquired at the last status tick: a tick that finds
    // it stopped then reads out and saves the end of the run, whichever tab
    // is shown (a slave waits for its master's next step and stays "Ready"
    // until it is stopped).
    bool masterAcquired = false;

    QList<OstrelWidget*> units;
    // The rules of the spectra file over units, with the current file as
    // last read or written.
    SpectraFileWriter spectraFile{units};
    // Serial numbers of units that could not be opened in this session; the
    // discovery timer does not try them again.
    QSet<QString> unopenableSerials;
};
