/*
 * Drives the acquisition main window through its actions, menus, tabs and timers while
 * kovlink::control plays the devices, then checks labels, enabled states, unit parameters and
 * stored settings. A test connects units, changes a unit's state behind the window or triggers an
 * action, and calls updateStatus() where it doesn't want to wait for the poll timer. Commands are
 * expected to reach the units in all tabs, whereas the labels and the polling follow the current
 * tab. Settings, recorded messages and the simulated units live outside the window, so they
 * outlast one that a test closes or replaces. Handlers for modal dialogs have to be registered
 * before the action that opens the dialog, because the trigger does not return until the dialog is
 * done.
 */
#include "tests/support/acquisitionwindowtest.h"

#include "acquisition/ostrelmcssetup.h"
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "acquisition/shortviewdialog.h"
#include "kovlink/kovlink.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace {

using kovlink::control::Fault;

using MainWindow = AcquisitionWindowTest;

TEST_F(MainWindow, FormAndStateAfterConstruction)
{
    EXPECT_EQ(window->objectName(), "OstrelMainWindow");
    EXPECT_EQ(window->windowTitle(), "Ostrel");
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->centralWidget()->objectName(), "centralwidget");
    EXPECT_EQ(tabs()->count(), 0);
    // QTabWidget reports -1 when it holds no tab; currentUnit() has to answer null in that state,
    // as checked at the end.
    EXPECT_EQ(tabs()->currentIndex(), -1);
    EXPECT_TRUE(window->menuBar()->actions().isEmpty());
    for (const char* name : {"connectedLabel", "modeLabel", "statusLabel"})
        EXPECT_EQ(label(name), "") << name;
    // The timers already carry their intervals here but none runs: with no unit there is nothing
    // to poll, and the search for devices starts only on request.
    EXPECT_EQ(runningTimers(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(timer("discoveryTimer")->interval(), 5000);
    EXPECT_EQ(timer("statusTimer")->interval(), 500);
    EXPECT_EQ(timer("autosaveTimer")->interval(), 10000);
    EXPECT_EQ(window->currentUnit(), nullptr);
}

// Without a stored geometry the window opens wide enough for the whole tool
// bar: no command hides behind its overflow. The screen bounds it (this
// test screen, 800 x 600, keeps the window at that size).
TEST_F(MainWindow, OpensWideEnoughForTheWholeToolBar)
{
    // The argument is the free screen area. Its width of 1024 is less than the tool bar wants, so
    // it becomes the window's width, while the height stays at 600 although 768 is free.
    EXPECT_EQ(window->defaultSize(QRect(0, 0, 1024, 768)), QSize(1024, 600));
    const QSize roomy = window->defaultSize(QRect(0, 0, 4000, 2000));
    EXPECT_EQ(roomy.height(), 600);
    // The wanted width depends on font and style, so the test only demands more than the plain 800
    // and fixes no exact number.
    EXPECT_GT(roomy.width(), 800);
    // The tool bar wants more than the test screen has: the window opened
    // filling the screen's free area.
    const QRect screen = window->screen()->availableGeometry();
    // A precondition for the next check: on a screen wider than the tool bar needs, the window
    // would not fill the width and the comparison would say nothing.
    ASSERT_GT(roomy.width(), screen.width());
    EXPECT_EQ(window->size(), QSize(screen.width(), std::min(600, screen.height())));
    window->resize(roomy);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QToolBar* bar = window->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    int shown = 0;
    for (QAction* each : bar->actions()) {
        // Separators carry no command, and counting them would let the total below be reached with
        // commands absent.
        if (each->isSeparator())
            continue;
        EXPECT_TRUE(bar->widgetForAction(each)->isVisible()) << each->text().toStdString();
        ++shown;
    }
    // Seventeen is the number of commands on the bar, the two menu buttons included. Without this
    // bound the loop would also pass on an empty bar.
    EXPECT_GE(shown, 17);
    // This is the object name Qt itself gives to the tool bar's overflow button, which it shows
    // once the items no longer fit.
    for (QToolButton* overflow : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        EXPECT_FALSE(overflow->isVisible());
}

// The texts, ampersands included, are the keys by which the other tests look actions up, so a
// changed text breaks those lookups as well as this table.
TEST_F(MainWindow, ActionsWithTheirTextsAndInitialStates)
{
    struct Row {
        const char* text;
        const char* toolTip;
        bool checkable;
        bool enabled;
    };
    // Before any connection only the two ways to find a device are enabled; everything that needs
    // a unit starts disabled, and nothing starts checked.
    const Row rows[] = {
        {"&Connect", "Look for and connect device", false, true},
        {"&Disconnect", "Disconnect device", false, false},
        {"&Looking for", "Continuously looking for connected devices", true, true},
        {"Power O&N", "Switch the device power ON", false, false},
        {"Power O&FF", "Switch the device power OFF", false, false},
        {"&Refresh", "Refresh the device data", false, false},
        {"&MCS Setup", "Sets the parameters for the device", false, false},
        {"&Clear", "Clear all data from device", false, false},
        {"&Start all", "Starts data acquisition for all devices", false, false},
        {"St&op all", "Stops data acquisition for all devices", false, false},
        {"Full &view", "Show the full spectrum", false, false},
        {"Short vie&w", "Show the spectrum with the defined size", false, false},
        {"&Grids", "Show spectrum grids", true, false},
        {"Axis &Y", "Show spectrum Y axis in calibrated units", true, false},
        {"&Norm Y", "Normalize Y scale for all probes", true, false},
    };
    QStringList toolBarOrder;
    for (const Row& row : rows) {
        QAction* each = action(row.text);
        ASSERT_TRUE(each);
        EXPECT_EQ(each->toolTip(), row.toolTip);
        EXPECT_EQ(each->iconText(), row.text);
        EXPECT_FALSE(each->icon().isNull()) << row.text;
        EXPECT_EQ(each->isCheckable(), row.checkable) << row.text;
        EXPECT_EQ(each->isEnabled(), row.enabled) << row.text;
        EXPECT_FALSE(each->isChecked()) << row.text;
        EXPECT_TRUE(each->objectName().isEmpty());
    }

    // findChild without a name returns the first tool bar it meets, so this relies on the main bar
    // coming before the logo bar, which is fetched by its name.
    auto* mainToolBar = window->findChild<QToolBar*>();
    ASSERT_TRUE(mainToolBar);
    EXPECT_EQ(mainToolBar->windowTitle(), "Main toolbar");
    EXPECT_EQ(mainToolBar->iconSize(), QSize(32, 32));
    EXPECT_FALSE(mainToolBar->isMovable());
    EXPECT_FALSE(mainToolBar->isFloatable());
    // Builds one string of the whole bar so that order and grouping are compared at once. A
    // separator becomes "|". The two menu buttons sit in the bar as widgets whose action has no
    // text, so their label is taken from the button.
    for (QAction* each : mainToolBar->actions()) {
        if (each->isSeparator())
            toolBarOrder << "|";
        else if (each->text().isEmpty())
            toolBarOrder << qobject_cast<QToolButton*>(mainToolBar->widgetForAction(each))->text();
        else
            toolBarOrder << each->text();
    }
    EXPECT_EQ(toolBarOrder.join(","),
              "|,&Connect,&Disconnect,&Looking for,|,Power O&N,Power O&FF,&Refresh,|,&MCS Setup,|,&Clear,"
              "&Start all,St&op all,|,Full &view,Short vie&w,&Grids,Sca&le Y ,Axis &X ,Axis &Y,&Norm Y,|");

    auto* logoBar = window->findChild<QToolBar*>("appLogo");
    ASSERT_TRUE(logoBar);
    EXPECT_EQ(logoBar->iconSize(), QSize(128, 32));
    EXPECT_EQ(logoBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(logoBar->isMovable());
}

TEST_F(MainWindow, ScaleAndAxisMenus)
{
    QToolButton* scale = toolButton("Sca&le Y ");
    QToolButton* axis = toolButton("Axis &X ");
    // With InstantPopup a click opens the menu at once and the button triggers no action of its
    // own, so these two are checked as buttons and have no row in the table of actions.
    for (QToolButton* button : {scale, axis}) {
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(scale->toolTip(), "Set spectrum Y scale type");
    EXPECT_EQ(axis->toolTip(), "Show spectrum X axis in selected units");
    QStringList scaleEntries;
    for (QAction* entry : scale->menu()->actions())
        scaleEntries << entry->text();
    EXPECT_EQ(scaleEntries, (QStringList{"Lin", "Log", "Sqrt"}));
    QStringList axisEntries;
    // Entries of a submenu are added after their parent with two blanks in front, so the flat list
    // still shows that the units belong to "Time" and not to the menu's top level.
    for (QAction* entry : axis->menu()->actions()) {
        axisEntries << entry->text();
        if (entry->menu())
            for (QAction* unitEntry : entry->menu()->actions())
                axisEntries << "  " + unitEntry->text();
    }
    EXPECT_EQ(axisEntries,
              (QStringList{"Channel", "Time", "  miliseconds", "  seconds", "  minutes", "  hours", "  days"}));
}

TEST_F(MainWindow, AboutBoxShowsVersionAndReleaseDate)
{
    auto* logoBar = window->findChild<QToolBar*>("appLogo");
    // The about command is the last action of the logo bar. The box goes to the message recorder
    // instead of the screen, so the trigger returns without anyone closing it.
    logoBar->actions().last()->trigger();
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    const MessageRequest& about = TestEnvironment::messages().last();
    EXPECT_TRUE(about.aboutBox);
    EXPECT_EQ(about.textFormat, Qt::RichText);
    EXPECT_EQ(about.title, "About Ostrel Software");
    EXPECT_EQ(about.text, "<h2> Ostrel Software </h2><i>Version: 1.0.0</i><p>Release date: Nov 2021</p></br><br />");
}

TEST_F(MainWindow, GeometryIsStoredAtCloseAndRestored)
{
    connectUnits();
    // A size other than the default 800 x 600: a window that ignored the stored geometry would not
    // come out at 640 x 480 by chance.
    window->resize(640, 480);
    // Closing does two jobs that are checked in turn: it releases the units, so that they can be
    // opened again, and it writes the geometry.
    window->close();
    EXPECT_FALSE(kovlink::control::isUnitOpen("1701"));
    EXPECT_FALSE(kovlink::control::isUnitOpen("1702"));
    EXPECT_TRUE(window->connectedUnits().isEmpty());
    ASSERT_TRUE(QSettings().contains("preferences/mainwindow/geometry"));
    // The second window reads the geometry in its constructor, so its size is right before it is
    // ever shown.
    OstrelMainWindow restored;
    EXPECT_EQ(restored.size(), QSize(640, 480));
}

TEST_F(MainWindow, StatusAfterConnection)
{
    connectUnits();
    EXPECT_EQ(label("connectedLabel"), "Connected to LEFT VARNOK SN: 1701");
    EXPECT_EQ(label("modeLabel"), "Master mode");
    EXPECT_EQ(label("statusLabel"), "Stopped");
    // The units connect with their power already on, hence only OFF is offered and the commands
    // that need power are available.
    EXPECT_FALSE(action("Power O&N")->isEnabled());
    EXPECT_TRUE(action("Power O&FF")->isEnabled());
    EXPECT_TRUE(action("&Refresh")->isEnabled());
    EXPECT_TRUE(action("&MCS Setup")->isEnabled());
    EXPECT_TRUE(action("&Start all")->isEnabled());
    EXPECT_FALSE(action("St&op all")->isEnabled());
    for (const char* text : {"Full &view", "Short vie&w", "&Grids", "Axis &Y", "&Norm Y"})
        EXPECT_TRUE(action(text)->isEnabled()) << text;
    EXPECT_TRUE(toolButton("Sca&le Y ")->isEnabled());
    // The probes were identified at connection.
    EXPECT_EQ(unitAt(1)->probes[2]->state, OstrelProbeWidget::connectedState);

    // Switching the tab must refresh labels and actions by itself; no updateStatus() call follows.
    // The second unit is a slave, and the MCS setup is offered on the master's tab only.
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(label("connectedLabel"), "Connected to RIGHT VARNOK SN: 1702");
    EXPECT_EQ(label("modeLabel"), "Slave mode");
    EXPECT_FALSE(action("&MCS Setup")->isEnabled());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MainWindow, StatusWordsAndPolling)
{
    struct Case {
        int status;
        const char* text;
        bool polling;
    };
    // Only 0 counts as stopped. A status without a word of its own, such as 8, still polls, so
    // that a later known status is noticed. The closing 0 comes after running states and checks
    // that the timers are switched off again, not merely never started.
    const Case cases[] = {{0, "Stopped", false}, {1, "Acquiring", true}, {2, "Ready", true},
                          {3, "Ready", true},    {4, "Paused", true},    {5, "Paused", true},
                          {8, "Unknown", true},  {0, "Stopped", false}};
    connectUnits();
    for (const Case& c : cases) {
        // The override is set on 1701 because its tab is the current one; the direct
        // updateStatus() call stands in for a tick of the 500 ms timer.
        kovlink::control::overrideAcquisitionStatus("1701", c.status);
        window->updateStatus();
        EXPECT_EQ(label("statusLabel"), c.text) << c.status;
        EXPECT_EQ(timer("statusTimer")->isActive(), c.polling) << c.status;
        EXPECT_EQ(timer("autosaveTimer")->isActive(), c.polling) << c.status;
        EXPECT_EQ(action("&Start all")->isEnabled(), !c.polling) << c.status;
        EXPECT_EQ(action("St&op all")->isEnabled(), c.polling) << c.status;
    }
}

TEST_F(MainWindow, OnlyTheCurrentUnitDecidesThePolling)
{
    connectUnits();
    kovlink::control::overrideAcquisitionStatus("1701", 1);
    kovlink::control::overrideAcquisitionStatus("1702", 0);
    window->updateStatus();
    EXPECT_TRUE(timer("statusTimer")->isActive());
    // The tab change alone has to re-evaluate the polling: the newly current unit is stopped, so
    // both timers stop although 1701 is still acquiring in the background.
    tabs()->setCurrentIndex(1);
    EXPECT_FALSE(timer("statusTimer")->isActive());
    EXPECT_FALSE(timer("autosaveTimer")->isActive());
    tabs()->setCurrentIndex(0);
    EXPECT_TRUE(timer("statusTimer")->isActive());
    EXPECT_TRUE(timer("autosaveTimer")->isActive());
}

TEST_F(MainWindow, StatusReadFailuresShowInTheStatusBarWithoutABox)
{
    connectUnits();
    kovlink::control::overrideAcquisitionStatus("1701", 1);
    // One good poll first gets the timers running. Only then does finding them stopped below prove
    // that the failed status read stopped them.
    window->updateStatus();
    refuse("GetParam", DEF_VARNOK_PARAM_ACQ_MODE, "1701");
    refuse("GetAcquisitionStatus", -1, "1701");
    refuse("GetParam", DEF_VARNOK_PARAM_SCA_POWER, "1701");
    window->updateStatus();
    EXPECT_EQ(label("modeLabel"), "Failed to read Acquisition Mode");
    EXPECT_EQ(label("statusLabel"), "Failed to get Acquisition Status");
    EXPECT_FALSE(action("&MCS Setup")->isEnabled());
    // A status that can't be read is treated like a stopped unit: Start is offered, Stop is not,
    // and polling ends. The setup is disabled since the mode, and with it the master role, is
    // unknown.
    EXPECT_TRUE(action("&Start all")->isEnabled());
    EXPECT_FALSE(action("St&op all")->isEnabled());
    EXPECT_FALSE(timer("statusTimer")->isActive());
    EXPECT_FALSE(timer("autosaveTimer")->isActive());
    // The power actions stay as they were; the failed power read is shown
    // in the status bar only.
    EXPECT_TRUE(action("Power O&FF")->isEnabled());
    EXPECT_FALSE(action("Power O&N")->isEnabled());
    EXPECT_EQ(window->statusBar()->currentMessage(), "LEFT VARNOK SN: 1701: Failed to read SCA power status");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MainWindow, AFailingPowerReadNeitherStacksBoxesNorStopsThePolling)
{
    connectUnits();
    kovlink::control::overrideAcquisitionStatus("1701", 1);
    window->updateStatus();
    refuse("GetParam", DEF_VARNOK_PARAM_SCA_POWER, "1701");
    // timeout is a private signal of QTimer, so it is raised through the meta-object. The direct
    // connection runs the connected slots inside the call, which gives four ticks without waiting
    // two seconds in the event loop.
    for (int tick = 0; tick < 4; ++tick)
        QMetaObject::invokeMethod(timer("statusTimer"), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(boxes().isEmpty());
    // Unlike a failed status read, a failed power read leaves the status known, so the polling
    // goes on and the label keeps its word.
    EXPECT_TRUE(timer("statusTimer")->isActive());
    EXPECT_TRUE(timer("autosaveTimer")->isActive());
    EXPECT_EQ(label("statusLabel"), "Acquiring");
}

TEST_F(MainWindow, PowerSwitchesEveryUnitAndIdentifiesTheProbes)
{
    // These two units start with the power off, the opposite of what connectUnits() gives without
    // arguments.
    connectUnits({{"1701"}, {"1702", "slave"}});
    EXPECT_TRUE(action("Power O&N")->isEnabled());
    EXPECT_FALSE(action("&Refresh")->isEnabled());
    action("Power O&N")->trigger();
    // One wait for each unit that was switched on. The probes are identified only afterwards,
    // which is why their state is checked on the second unit, whose tab is not the current one.
    EXPECT_EQ(powerWaits, 2);
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_SCA_POWER), 1u);
    EXPECT_EQ(unitValue("1702", DEF_VARNOK_PARAM_SCA_POWER), 1u);
    EXPECT_EQ(unitAt(1)->probes[0]->state, OstrelProbeWidget::connectedState);
    EXPECT_FALSE(action("Power O&N")->isEnabled());
    EXPECT_TRUE(action("Power O&FF")->isEnabled());
    EXPECT_EQ(label("connectedLabel"), "Connected to LEFT VARNOK SN: 1701");

    action("Power O&FF")->trigger();
    EXPECT_EQ(unitValue("1702", DEF_VARNOK_PARAM_SCA_POWER), 0u);
    // Without power the window can't tell whether a probe is attached, so the state falls back to
    // unknown.
    EXPECT_EQ(unitAt(1)->probes[0]->state, OstrelProbeWidget::unknownState);
    EXPECT_TRUE(action("Power O&N")->isEnabled());
    EXPECT_TRUE(boxes().isEmpty());
}

// Fills in and accepts the setup dialog that the next trigger opens, so call it before that
// trigger. The lambda copies both times because it runs after this function has returned. A total
// of 0 asks for an endless run.
void acceptMcsSetup(double dwellSeconds, double totalSeconds)
{
    whenModal<OstrelMCSSetup>([=](OstrelMCSSetup* dialog) {
        dialog->findChild<QDoubleSpinBox*>("doubleSpinBoxDwellTime")->setValue(dwellSeconds);
        dialog->findChild<QDoubleSpinBox*>("doubleSpinBoxTotalTime")->setValue(totalSeconds);
        dialog->findChild<QPushButton*>("pushButtonOK")->click();
    });
}

TEST_F(MainWindow, McsSetupGivesTheSlavesTheTimingAndTheRunEnds)
{
    connectUnits();
    acceptMcsSetup(0.5, 10.0);
    action("&MCS Setup")->trigger();
    // The step count is the total divided by the dwell time: 10.0 / 0.5 = 20. The slave gets the
    // same count, or the two units would end their runs at different steps.
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_MAX_STEPS), 20u);
    EXPECT_EQ(unitValue("1702", DEF_VARNOK_PARAM_MAX_STEPS), 20u);
    // Master and slave share the timing but not the mode: the same setup puts 3 into the master
    // and 8 into the slave.
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_ACQ_MODE), 3u);
    EXPECT_EQ(unitValue("1702", DEF_VARNOK_PARAM_ACQ_MODE), 8u);
    EXPECT_EQ(unitAt(1)->probes[3]->spectrumPlot->dwellTime, 0.5);
    EXPECT_TRUE(boxes().isEmpty());

    action("&Start all")->trigger();
    EXPECT_EQ(label("statusLabel"), "Acquiring");
    EXPECT_TRUE(timer("statusTimer")->isActive());
    // One dwell time beyond the 10 s total, so the run is surely over. The step index must then
    // rest at 20 and not go on to 21.
    kovlink::control::advanceClock(10.5);
    window->updateStatus();
    EXPECT_EQ(label("statusLabel"), "Stopped");
    EXPECT_EQ(kovlink::control::currentStepIndex("1701"), 20u);
    EXPECT_EQ(kovlink::control::currentStepIndex("1702"), 20u);
    EXPECT_FALSE(timer("statusTimer")->isActive());

    // Back to endless.
    action("&Clear")->trigger();
    acceptMcsSetup(0.5, 0.0);
    // A total of 0 gives a step limit of 0, which means no limit here, and the master leaves mode
    // 3 for mode 1.
    action("&MCS Setup")->trigger();
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_ACQ_MODE), 1u);
    EXPECT_EQ(unitValue("1702", DEF_VARNOK_PARAM_MAX_STEPS), 0u);
}

TEST_F(MainWindow, CancelledMcsSetupChangesNothingAndResumesTheTimers)
{
    connectUnits();
    kovlink::control::overrideAcquisitionStatus("1701", 1);
    window->updateStatus();
    // Drops the writes made while connecting, so that the check below sees only what the cancelled
    // setup wrote.
    kovlink::control::clearCallLog();
    // Starts as false, so the test also fails if the dialog never opens and the handler never
    // runs.
    bool pausedDuringDialog = false;
    whenModal<OstrelMCSSetup>([&](OstrelMCSSetup* dialog) {
        pausedDuringDialog = !timer("statusTimer")->isActive() && !timer("autosaveTimer")->isActive();
        dialog->findChild<QPushButton*>("pushButtonCancel")->click();
    });
    action("&MCS Setup")->trigger();
    EXPECT_TRUE(pausedDuringDialog);
    // The save before the dialog identifies the probes again (port
    // selections); nothing else is written.
    for (int unit = 0; unit < 2; ++unit)
        for (const auto& write : writesOn(unitAt(unit)->deviceHandle))
            EXPECT_EQ(write.first, DEF_VARNOK_PARAM_PORT) << unit;
    // Cancel takes the same way back as OK would: the timers that ran before the dialog must run
    // again, or the display would freeze during an acquisition.
    EXPECT_TRUE(timer("statusTimer")->isActive());
    EXPECT_TRUE(timer("autosaveTimer")->isActive());
}

TEST_F(MainWindow, StartStopAndClearActOnEveryUnit)
{
    connectUnits();
    // Puts a count into a plot of the unit whose tab is not current, so that Clear has something
    // to erase there.
    unitAt(1)->probes[2]->spectrumPlot->addDataPoint(3, 9);
    action("&Start all")->trigger();
    EXPECT_EQ(label("statusLabel"), "Acquiring");
    EXPECT_FALSE(action("&Start all")->isEnabled());
    // 3.5 s lies between two steps, so the expected index 3 does not hang on rounding at a step's
    // edge. It is read from the slave, which shows that Start reached it too.
    kovlink::control::advanceClock(3.5);
    EXPECT_EQ(kovlink::control::currentStepIndex("1702"), 3u);

    action("St&op all")->trigger();
    EXPECT_EQ(label("statusLabel"), "Stopped");
    EXPECT_FALSE(timer("statusTimer")->isActive());
    // The clock moves on after the stop; an index that stays at 3 proves that the unit itself
    // stopped, not just the label.
    kovlink::control::advanceClock(2.0);
    EXPECT_EQ(kovlink::control::currentStepIndex("1701"), 3u);

    action("&Clear")->trigger();
    EXPECT_EQ(kovlink::control::currentStepIndex("1701"), 0u);
    EXPECT_EQ(kovlink::control::currentStepIndex("1702"), 0u);
    EXPECT_EQ(unitAt(1)->probes[2]->spectrumPlot->spectrumYMax(), 0.0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MainWindow, ShortViewDialogStoresTheAcceptedCount)
{
    connectUnits();
    QSettings().setValue("preferences/spectrumplot/shortViewNumChannels", 70);
    int shown = 0;
    whenModal<ShortViewDialog>([&](ShortViewDialog* dialog) {
        shown = dialog->findChild<QSpinBox*>()->value();
        dialog->findChild<QSpinBox*>()->setValue(120);
        dialog->reject();
    });
    action("Short vie&w")->trigger();
    EXPECT_EQ(shown, 70);
    // The key has never been written in this test, so its absence shows that a rejected dialog
    // stores nothing and does not switch the short view on.
    EXPECT_FALSE(QSettings().contains("preferences/spectrumplot/shortViewOn"));

    whenModal<ShortViewDialog>([](ShortViewDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Set spectra short view");
        EXPECT_EQ(dialog->findChild<QSpinBox*>()->minimum(), 10);
        EXPECT_EQ(dialog->findChild<QSpinBox*>()->maximum(), 512);
        dialog->findChild<QSpinBox*>()->setValue(120);
        dialog->accept();
    });
    action("Short vie&w")->trigger();
    // Accepting writes two keys: the switch and the count. Full view later turns the switch off.
    const QSettings settings;
    EXPECT_EQ(settings.value("preferences/spectrumplot/shortViewOn").toBool(), true);
    EXPECT_EQ(settings.value("preferences/spectrumplot/shortViewNumChannels").toInt(), 120);

    action("Full &view")->trigger();
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/shortViewOn").toBool(), false);
}

// The action is the only writer of the setting, so the window reads it once,
// when it is made, and not on every status tick.
TEST_F(MainWindow, GridsFollowTheStoredSetting)
{
    connectUnits();
    // setChecked emits the action's toggled signal as a click would, and that is what stores the
    // setting.
    action("&Grids")->setChecked(true);
    EXPECT_TRUE(QSettings().value("preferences/spectrumplot/grids").toBool());
    // Changes the setting behind the window's back. The status update must leave the action
    // checked, which shows that the update does not read the setting.
    QSettings().setValue("preferences/spectrumplot/grids", false);
    window->updateStatus();
    EXPECT_TRUE(action("&Grids")->isChecked());

    // The new window is constructed before the assignment destroys the old one. It still has to
    // see the value written above, and its units have to be connected anew.
    window = std::make_unique<OstrelMainWindow>();
    connectUnits();
    window->updateStatus();
    EXPECT_FALSE(action("&Grids")->isChecked());

    QSettings().setValue("preferences/spectrumplot/grids", true);
    window = std::make_unique<OstrelMainWindow>();
    EXPECT_TRUE(action("&Grids")->isChecked());
    EXPECT_TRUE(QSettings().value("preferences/spectrumplot/grids").toBool());
    connectUnits();
    // The plots did not exist when the window read the setting, so connecting has to hand the grid
    // state on to them.
    EXPECT_TRUE(unitAt(0)->probes[0]->spectrumPlot->xGridsOn());
}

TEST_F(MainWindow, ProbeSetupRequestsPauseAndResumeTheTimers)
{
    connectUnits();
    // Starts the discovery timer. Together with the acquiring status below all three timers run,
    // so each of them can show the pause.
    action("&Looking for")->setChecked(true);
    kovlink::control::overrideAcquisitionStatus("1701", 1);
    window->updateStatus();
    // The request comes from the unit in the background tab: a pause applies to the whole window
    // whichever unit asks for it.
    emit unitAt(1)->setTimerOnMW(false);
    EXPECT_EQ(runningTimers(), (std::vector<bool>{false, false, false}));
    emit unitAt(1)->setTimerOnMW(true);
    EXPECT_EQ(runningTimers(), (std::vector<bool>{true, true, true}));

    // Pauses do not nest: a second pause records every timer as stopped.
    window->pauseTimers();
    window->pauseTimers();
    window->resumeTimers();
    EXPECT_EQ(runningTimers(), (std::vector<bool>{false, false, false}));
}

} // namespace

namespace {

// The window as the user sees it after connecting the default units and
// switching the power on; OSTREL_SCREENSHOT names a PNG file to keep it in.
TEST_F(MainWindow, ConnectedWindowRendersItsUnitsAndProbes)
{
    kovlink::control::loadDefaultConfiguration();
    window->show();
    action("&Connect")->trigger();
    action("Power O&N")->trigger();
    unitAt(0)->probes[0]->spectrumPlot->addDataPoint(0, 40);
    QCoreApplication::processEvents(); // the layouts follow the new texts
    const QPixmap shot = window->grab();
    // A grabbed pixmap is measured in device pixels, so the equality holds at a device pixel ratio
    // of 1.
    EXPECT_EQ(shot.size(), window->size());
    EXPECT_EQ(tabTexts(), (QStringList{"LEFT VARNOK", "RIGHT VARNOK"}));
    for (const OstrelProbeWidget* probe : unitAt(0)->probes)
        EXPECT_TRUE(probe->isVisible());
    if (const QString path = qEnvironmentVariable("OSTREL_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(shot.save(path));
    }
}

} // namespace

namespace {

// Every plot of every unit, master first.
std::vector<OstrelSpectrumPlotWidget*> allPlots(const OstrelMainWindow& window)
{
    // The list is built from the units connected at the time of the call, so take it anew after a
    // reconnection and keep no pointer from before.
    std::vector<OstrelSpectrumPlotWidget*> plots;
    for (const OstrelWidget* unit : window.connectedUnits())
        for (const OstrelProbeWidget* probe : unit->probes)
            plots.push_back(probe->spectrumPlot);
    return plots;
}

TEST_F(MainWindow, ViewCommandsReachEveryPlot)
{
    connectUnits();
    // Two units with six probes each make 12 plots. The count is part of the condition because
    // all_of is true for an empty list, and each check would pass with no unit connected.
    const auto every = [this](const std::function<bool(OstrelSpectrumPlotWidget*)>& holds) {
        const std::vector<OstrelSpectrumPlotWidget*> plots = allPlots(*window);
        return plots.size() == 12 && std::all_of(plots.begin(), plots.end(), holds);
    };

    action("&Grids")->setChecked(true);
    EXPECT_TRUE(every([](auto* plot) { return plot->xGridsOn() && plot->yGridsOn(); }));
    // The scale type matches the entry's place in the menu: Lin 0, Log 1, Sqrt 2.
    menuEntry("Sca&le Y ", "Sqrt")->trigger();
    EXPECT_TRUE(every([](auto* plot) { return plot->getScaleType() == 2; }));
    // The time unit is not a menu position: "minutes" is the third entry but stands for unit 4.
    // Choosing a unit also switches the axis to time, mode 1.
    menuEntry("Axis &X ", "minutes")->trigger();
    EXPECT_TRUE(every([](auto* plot) { return plot->getXMode() == 1 && plot->getTimeUnit() == 4; }));
    menuEntry("Axis &X ", "Channel")->trigger();
    EXPECT_TRUE(every([](auto* plot) { return plot->getXMode() == 0; }));
    action("Axis &Y")->setChecked(true);
    EXPECT_TRUE(every([](auto* plot) { return plot->getYMode() == 1; }));
    action("&Norm Y")->setChecked(true);
    EXPECT_TRUE(every([](auto* plot) { return plot->isFixedYMax(); }));
    action("&Norm Y")->setChecked(false);
    EXPECT_TRUE(every([](auto* plot) { return !plot->isFixedYMax(); }));

    whenModal<ShortViewDialog>([](ShortViewDialog* dialog) {
        dialog->findChild<QSpinBox*>()->setValue(64);
        dialog->accept();
    });
    action("Short vie&w")->trigger();
    EXPECT_TRUE(every([](auto* plot) { return plot->isShortView() && plot->shortViewStepCount() == 64; }));
    action("Full &view")->trigger();
    EXPECT_TRUE(every([](auto* plot) { return !plot->isShortView(); }));

    // A later connection starts in the stored short view.
    QSettings().setValue("preferences/spectrumplot/shortViewOn", true);
    // Only the switch was set again; the 64 steps come from the dialog accepted earlier, so Full
    // view must have left the stored count alone.
    window->disconnectAll();
    action("&Connect")->trigger();
    EXPECT_TRUE(every([](auto* plot) { return plot->isShortView() && plot->shortViewStepCount() == 64; }));
}

TEST_F(MainWindow, ACalibrationForAllProbesReachesTheSixPlotsOfItsUnit)
{
    connectUnits();
    // The request is raised by one probe of the second unit and carries the intercept first, then
    // the slope.
    emit unitAt(1)->probes[2]->updateCalibrationToAll(2.0, 0.5);
    for (int unit = 0; unit < 2; ++unit)
        for (const OstrelProbeWidget* probe : unitAt(unit)->probes) {
            double intercept = 0.0;
            double slope = 0.0;
            probe->spectrumPlot->getCalibration(&intercept, &slope);
            // The other unit must keep intercept 0 and slope 1. As slope starts at 0.0 above, a
            // getCalibration() that filled in nothing would fail for both units.
            EXPECT_EQ(intercept, unit == 1 ? 2.0 : 0.0);
            EXPECT_EQ(slope, unit == 1 ? 0.5 : 1.0);
        }
}

} // namespace
