/*
 * Drives the main window's search, Connect and Disconnect against simulated units and checks which
 * units end up connected, in which tab order and with which settings. A test loads a
 * configuration, plants faults if it needs them, then triggers the Connect action or calls
 * lookForDevices. The outcome is read from two sides: the window's tabs, actions, labels, timers
 * and message boxes, and the simulator's parameter values and call log. The call log, the faults
 * and the recorded messages live outside the window, so a new window does not reset them, and
 * tests clear them before counting again.
 */
#include "tests/support/acquisitionwindowtest.h"

#include "acquisition/ostrelprobewidget.h"
#include "acquisition/plots/ostrelsettings.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "kovlink/kovlink.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testenvironment.h"
#include "trazor/ctrazor.h"

#include <QTabBar>

#include <cstring>
#include <functional>

namespace {

using kovlink::control::Fault;

// Shared checks for the connection tests. The fixture loads no units itself; each test chooses its
// own configuration before it searches.
class Connection : public AcquisitionWindowTest {
protected:
    // Counts opening attempts since the call log was last cleared, so a test calls clearCallLog()
    // before the search it wants to judge on its own.
    int openCalls() const
    {
        int calls = 0;
        for (const auto& record : kovlink::control::callLog())
            calls += record.function == "OpenDevice";
        return calls;
    }
    void expectConnectedActions() const
    {
        EXPECT_FALSE(action("&Connect")->isEnabled());
        for (const char* text : {"&Disconnect", "&Clear"})
            EXPECT_TRUE(action(text)->isEnabled()) << text;
        // The status tick leaves MCS Setup to the current unit's master.
        EXPECT_EQ(action("&MCS Setup")->isEnabled(), window->currentUnit() == window->connectedUnits().first());
    }
    // Checks both marks in both directions: tab 0 must have blue text and an icon, and the other
    // tabs must have neither. A mark left behind when tabs change places therefore fails too.
    void expectOnlyTabZeroMarked() const
    {
        for (int i = 0; i < tabs()->count(); ++i) {
            EXPECT_EQ(tabs()->tabBar()->tabTextColor(i) == QColor(Qt::blue), i == 0) << i;
            EXPECT_EQ(tabs()->tabIcon(i).isNull(), i != 0) << i;
        }
    }
    // Looks a unit up by serial because its tab index depends on the roles found in the search.
    // ADD_FAILURE does not leave the method, so an unknown serial is reported and nullptr is still
    // returned.
    const OstrelWidget* unit(const QString& serial) const
    {
        for (const OstrelWidget* each : window->connectedUnits())
            if (each->serialNumber == serial)
                return each;
        ADD_FAILURE() << "no unit " << serial.toStdString();
        return nullptr;
    }
};

// One configuration and the window expected after a single Connect. An empty faults function means
// that nothing is made to fail.
struct ConnectionCase {
    const char* name;
    std::vector<SimulatedUnit> units;
    std::function<void()> faults;
    // The first serial is the unit expected in the left tab, and the tab names are derived from
    // this list.
    QStringList serials;    // in tab order
    QStringList boxes;
    // An index into serials. In these cases it points at the unit whose serial comes first as
    // text, even where a master takes tab 0: with slave 1701 and master 1702 the order is 1702,
    // 1701 and the current tab is 1.
    int currentTab;
};

// A readable master goes to the first tab, and without one the order of the serials decides. A
// unit whose mode cannot be read stays connected but gives way to a readable master, while one
// that cannot be opened gets no tab. In the serials case 1710 precedes 172 because the third
// characters, 1 and 2, are compared as text; as numbers the order would be reversed.
TEST_F(Connection, MasterAndSlavesOfOneSearch)
{
    const auto failModeRead = [](const char* serial) {
        return [serial] { refuse("GetParam", DEF_VARNOK_PARAM_ACQ_MODE, serial, -1, Fault::When::Once, 1); };
    };
    const ConnectionCase cases[] = {
        {"slave before master", {{"1701", "slave"}, {"1702", "master"}}, nullptr, {"1702", "1701"}, {}, 1},
        {"two masters", {{"1701"}, {"1702"}}, nullptr, {"1701", "1702"}, {}, 0},
        {"two slaves", {{"1701", "slave"}, {"1702", "slave"}}, nullptr, {"1701", "1702"}, {}, 0},
        {"text order of serials", {{"172", "slave"}, {"1710", "slave"}}, nullptr, {"1710", "172"}, {}, 0},
        {"mode unreadable before the master", {{"1701"}, {"1702"}}, failModeRead("1701"), {"1702", "1701"},
         {" SN: 1701 | Failed to read Acquisition Mode"}, 1},
        {"mode unreadable after the master", {{"1701"}, {"1702"}}, failModeRead("1702"), {"1701", "1702"},
         {" SN: 1702 | Failed to read Acquisition Mode"}, 0},
        {"only unit with unreadable mode", {{"1701", "slave"}}, failModeRead("1701"), {"1701"},
         {" SN: 1701 | Failed to read Acquisition Mode"}, 0},
        {"a unit that cannot be opened", {{"1701", "slave"}, {"1702"}},
         [] { refuse("OpenDevice", -1, "1702"); }, {"1701"}, {" SN:  | Failed to open Device"}, 0},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty window, since units still connected from the previous case
        // would be skipped by the search.
        window = std::make_unique<OstrelMainWindow>();
        loadUnits(c.units);
        if (c.faults)
            c.faults();
        // boxes() is compared as a whole list, so messages of the previous case must be gone
        // before Connect.
        TestEnvironment::messages().clear();
        action("&Connect")->trigger();

        EXPECT_EQ(unitSerials(), c.serials);
        EXPECT_EQ(boxes(), c.boxes);
        // The names follow the position alone: the first tab is LEFT and any further one RIGHT,
        // whatever mode the unit reported.
        QStringList names{"LEFT VARNOK"};
        for (int i = 1; i < c.serials.size(); ++i)
            names << "RIGHT VARNOK";
        EXPECT_EQ(tabTexts(), names);
        for (int i = 0; i < c.serials.size(); ++i) {
            EXPECT_EQ(tabs()->widget(i), window->connectedUnits()[i]);
            const std::uint32_t mode = unitValue(c.serials[i].toStdString(), DEF_VARNOK_PARAM_ACQ_MODE);
            EXPECT_EQ(mode, i == 0 ? 1u : 8u) << c.serials[i].toStdString();
        }
        EXPECT_EQ(tabs()->currentIndex(), c.currentTab);
        expectOnlyTabZeroMarked();
        expectConnectedActions();
        // Planted faults outlast the window and would otherwise reach into the next case.
        kovlink::control::clearFaults();
    }
}

TEST_F(Connection, DiscoverySkipsOtherDevicesDuplicatesAndConnectedUnits)
{
    kovlink::control::loadDefaultConfiguration();
    action("&Connect")->trigger();
    EXPECT_EQ(unitSerials(), (QStringList{"1701", "1702"}));
    // Not the second listing of 1702, the device of type 999 or 1801.
    EXPECT_EQ(openCalls(), 2);
    EXPECT_TRUE(boxes().isEmpty());

    kovlink::control::clearCallLog();
    // Finding only units that are already connected gives 0 without opening anything, and it is
    // not reported as an error.
    EXPECT_EQ(window->lookForDevices(), 0);
    EXPECT_EQ(openCalls(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

// The serial from the device listing stands in when the unit's own cannot be read. The second
// search opens nothing, which shows that this serial still identifies the connected unit.
TEST_F(Connection, AUnitWithoutReadableSerialKeepsTheDiscoveredOne)
{
    loadUnits({{"1701"}});
    refuse("GetParam", DEF_VARNOK_PARAM_SERIAL_NUMBER);
    action("&Connect")->trigger();
    EXPECT_EQ(unitSerials(), QStringList{"1701"});
    EXPECT_EQ(window->connectedUnits()[0]->title(), "LEFT VARNOK SN: 1701");
    kovlink::control::clearCallLog();
    EXPECT_EQ(window->lookForDevices(), 0);
    EXPECT_EQ(openCalls(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(Connection, NothingToConnect)
{
    loadUnits({}, R"([{"name": "DEVICE-1799", "serial": "1799", "deviceType": 999}])");
    action("&Connect")->trigger();
    // An ASSERT, because last() below needs at least one recorded message.
    ASSERT_EQ(boxes(), QStringList{"Looking for devices | No VARNOK devices found!!!"});
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Critical);
    EXPECT_EQ(TestEnvironment::messages().last().title, "");
    EXPECT_TRUE(action("&Connect")->isEnabled());
    EXPECT_EQ(tabs()->count(), 0);
}

// The slave is listed before its master, so its timing can be right only if it is written once the
// master is known.
TEST_F(Connection, ModesAreWrittenInOrderAndTheSlavesTakeTheMastersTiming)
{
    SimulatedUnit master{"1702"};
    master.dwellTime = 0.5;
    master.maxSteps = 40;
    loadUnits({{"1701", "slave"}, master});
    action("&Connect")->trigger();

    float dwell = 0.0f;
    // The parameter holds the bits of a 32-bit float, not a rounded number: 0.5 s is stored as
    // 1056964608. Copying the bytes back gives exactly 0.5, so the comparison needs no tolerance.
    const std::uint32_t dwellBits = unitValue("1701", DEF_VARNOK_PARAM_DWELL_TIME);
    std::memcpy(&dwell, &dwellBits, sizeof dwell);
    EXPECT_EQ(dwell, 0.5f);
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_MAX_STEPS), 40u);
    EXPECT_EQ(unit("1701")->probes[0]->spectrumPlot->dwellTime, 0.5);

    const std::vector<std::pair<int, int>> slaveWrites = writesOn(unit("1701")->deviceHandle);
    // Pairs of parameter id and value in the order written; a missing, extra or reordered write
    // fails. The mode comes first and the timing last: 8 receives the dwell time's bits and 5 the
    // 40 steps. The master's list below has no timing, since its own values are the source.
    const std::vector<std::pair<int, int>> slaveExpected{{14, 8}, {12, 14}, {13, 19}, {8, static_cast<int>(dwellBits)},
                                                         {5, 40}};
    EXPECT_EQ(slaveWrites, slaveExpected);
    const std::vector<std::pair<int, int>> masterExpected{{14, 3}, {12, 16}, {13, 20}};
    EXPECT_EQ(writesOn(unit("1702")->deviceHandle), masterExpected);
}

// A connected master keeps its tab and role when another master appears. The newcomer's own 2 s
// dwell time is replaced by the 0.25 s and 8 steps of the first unit.
TEST_F(Connection, AMasterFoundByALaterSearchJoinsAsASlave)
{
    SimulatedUnit later{"1702"};
    later.unplugged = true;
    later.dwellTime = 2.0;
    SimulatedUnit first{"1701"};
    first.dwellTime = 0.25;
    first.maxSteps = 8;
    loadUnits({first, later});
    action("&Connect")->trigger();
    ASSERT_EQ(unitSerials(), QStringList{"1701"});

    kovlink::control::plugUnit("1702");
    EXPECT_EQ(window->lookForDevices(), 1);
    EXPECT_EQ(unitSerials(), (QStringList{"1701", "1702"}));
    EXPECT_EQ(tabTexts(), (QStringList{"LEFT VARNOK", "RIGHT VARNOK"}));
    EXPECT_EQ(unitValue("1702", DEF_VARNOK_PARAM_ACQ_MODE), 8u);
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_ACQ_MODE), 3u);
    EXPECT_EQ(unitValue("1702", DEF_VARNOK_PARAM_MAX_STEPS), 8u);
    EXPECT_EQ(unit("1702")->probes[0]->spectrumPlot->dwellTime, 0.25);
    // Port numbers start again at 0 on each unit, so secondBank is what sets this probe apart from
    // port 0 of the first unit.
    EXPECT_EQ(unit("1702")->probes[0]->portIndex, 0);
    EXPECT_TRUE(unit("1702")->probes[0]->secondBank);
    expectOnlyTabZeroMarked();
    EXPECT_TRUE(boxes().isEmpty());
}

// A failed unit is left out of later discovery searches, which would otherwise bring up the same
// box again and again. Connect lifts that exclusion.
TEST_F(Connection, AUnitThatFailsToOpenIsNotRetriedByDiscovery)
{
    loadUnits({{"1701"}});
    refuse("OpenDevice", -1);
    action("&Looking for")->setChecked(true);
    action("&Connect")->trigger();
    EXPECT_EQ(boxes(), QStringList{" SN:  | Failed to open Device"});

    kovlink::control::clearCallLog();
    EXPECT_EQ(window->lookForDevices(), 0); // what the discovery timer runs
    EXPECT_EQ(openCalls(), 0);
    EXPECT_EQ(boxes().size(), 1);

    // The user's own search tries it again.
    kovlink::control::clearFaults();
    action("&Connect")->trigger();
    EXPECT_EQ(unitSerials(), QStringList{"1701"});
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(Connection, LookingForGoesOnAfterASearchThatConnected)
{
    kovlink::control::loadDefaultConfiguration();
    action("&Looking for")->setChecked(true);
    // The first flag is the discovery timer; the other two stay off because no acquisition is
    // running.
    EXPECT_EQ(runningTimers(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(window->lookForDevices(), 2);
    EXPECT_EQ(window->connectedUnits().size(), 2);
    EXPECT_EQ(runningTimers(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(window->lookForDevices(), 0);
    EXPECT_TRUE(timer("discoveryTimer")->isActive());

    action("&Looking for")->setChecked(false);
    EXPECT_FALSE(timer("discoveryTimer")->isActive());
    // A search started by Connect does not start the discovery timer.
    window->disconnectAll();
    action("&Connect")->trigger();
    EXPECT_FALSE(timer("discoveryTimer")->isActive());
}

TEST_F(Connection, ASearchWhileAcquiringSavesTheDataAndEveryTimerGoesOn)
{
    SimulatedUnit later{"1702", "slave", true};
    later.unplugged = true;
    loadUnits({{"1701", "master", true}, later});
    action("&Connect")->trigger();
    action("&Looking for")->setChecked(true);
    action("&Start all")->trigger();
    kovlink::control::advanceClock(1.5);
    kovlink::control::plugUnit("1702");
    // The test itself calls neither a tick nor a save, so the steps found in the file below got
    // there through this search.
    EXPECT_EQ(window->lookForDevices(), 1);
    EXPECT_EQ(unitSerials(), (QStringList{"1701", "1702"}));
    // The master's steps so far, read by the connection's status tick.
    EXPECT_EQ(SpectraFiles::stepCounts(SpectraFiles::currentFile(), "1701", "P0-1").size(), 2u);
    EXPECT_EQ(runningTimers(), (std::vector<bool>{true, true, true}));
}

// Disconnects in the middle of a run, without Stop all first.
TEST_F(Connection, DisconnectClosesEveryUnitAndResetsTheWindow)
{
    loadUnits({{"1701", "master", true}, {"1702", "slave", true}});
    action("&Connect")->trigger();
    action("&Looking for")->setChecked(true);
    action("&Start all")->trigger();
    ASSERT_TRUE(timer("statusTimer")->isActive());

    action("&Disconnect")->trigger();
    EXPECT_FALSE(kovlink::control::isUnitOpen("1701"));
    EXPECT_FALSE(kovlink::control::isUnitOpen("1702"));
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_TRUE(window->connectedUnits().isEmpty());
    EXPECT_EQ(label("connectedLabel"), "Not connected");
    EXPECT_EQ(label("modeLabel"), "");
    EXPECT_EQ(label("statusLabel"), "");
    EXPECT_EQ(runningTimers(), (std::vector<bool>{false, false, false}));
    // Unchecked as well as stopped, so that discovery does not reconnect the units just released.
    EXPECT_FALSE(action("&Looking for")->isChecked());
    EXPECT_TRUE(action("&Connect")->isEnabled());
    for (const char* text : {"&Disconnect", "Power O&N", "Power O&FF", "&Refresh", "&MCS Setup", "&Clear",
                             "&Start all", "St&op all", "Full &view", "Short vie&w", "&Grids", "Axis &Y", "&Norm Y"})
        EXPECT_FALSE(action(text)->isEnabled()) << text;
    EXPECT_FALSE(toolButton("Sca&le Y ")->isEnabled());
    EXPECT_FALSE(toolButton("Axis &X ")->isEnabled());

    // The units can be connected again.
    action("&Connect")->trigger();
    // Searches skip connected serials, so this also shows that disconnecting made the window
    // forget them.
    EXPECT_EQ(unitSerials(), (QStringList{"1701", "1702"}));
}

} // namespace

namespace {

TEST_F(Connection, EveryUnitsPlotsTakeItsDwellTimeOnTheTimeAxis)
{
    // The time axis chosen after Connect, or kept from an earlier session.
    for (const bool timeAxisStored : {false, true}) {
        SCOPED_TRACE(timeAxisStored ? "stored" : "chosen");
        // Written before the window is recreated, so that it starts with this value. The chosen
        // case writes 0 explicitly, so a stored time axis cannot make it pass.
        OstrelSettings::plotXScale.write(timeAxisStored ? 1 : 0);
        restartWindow();
        SimulatedUnit master{"1701"};
        master.dwellTime = 0.5;
        // The slave is given no dwell time here; its plots must show the 0.5 s taken over from the
        // master.
        loadUnits({master, {"1702", "slave"}});
        action("&Connect")->trigger();
        if (!timeAxisStored)
            window->setTimeUnitAll(3); // seconds
        // The full view of 8192 steps of 0.5 s, half a step beyond each end.
        for (int unit = 0; unit < 2; ++unit)
            for (int port = 0; port < 6; ++port) {
                CTrazor* engine = plot(unit, port)->trazor();
                // The limits are 0 - 0.25 and 8192 * 0.5 + 0.25. All these values are exact in
                // binary, so plain equality holds.
                EXPECT_EQ(engine->xScaleMin(), -0.25) << unit << port;
                EXPECT_EQ(engine->xScaleMax(), 4096.25) << unit << port;
            }
    }
}

} // namespace
