/*
 * Drives the widget of one unit against a simulated kovlink device and checks the three places
 * where its work shows: the parameters written to the device, the state of its six probe panels
 * and plots, and the message boxes. A test loads a unit, opens it, may make chosen device calls
 * fail, and then calls the widget. Faults and recorded boxes outlast a single call, so tests that
 * inject faults in a loop clear them and close the unit before the next turn.
 */
#include "tests/support/acquisitiontest.h"

#include "acquisition/ostrelmcssetup.h"
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "kovlink/kovlink.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QColor>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include <cstring>
#include <memory>

namespace {

using kovlink::control::Fault;

// One unit "1701" with probes on ports 0 and 2, opened by a unit widget.
class UnitWidget : public AcquisitionTest {
protected:
    // Can be called repeatedly in one test; each call loads the given configuration and opens it
    // through unit. The default gives only the serial number, which leaves the SCA power off.
    void open(SimulatedUnit configuration = {"1701"})
    {
        loadUnits({configuration});
        ASSERT_NO_FATAL_FAILURE(openOnlyUnit(unit));
    }

    void powered() { open({"1701", "master", true}); }

    // Gives the states in port order, so a test can compare all six panels at once. In the
    // expected lists 4 is a connected probe, 3 a port found without one, and -1 a panel that has
    // not been told anything.
    std::vector<int> probeStates() const
    {
        std::vector<int> states;
        for (const OstrelProbeWidget* probe : unit->probes)
            states.push_back(probe->state);
        return states;
    }

    std::unique_ptr<OstrelWidget> unit;
};

TEST_F(UnitWidget, OpensTheUnitAndHandsItsHandleToTheProbes)
{
    open();
    EXPECT_EQ(unit->serialNumber, "1701");
    EXPECT_TRUE(kovlink::control::isUnitOpen("1701"));
    ASSERT_EQ(unit->probes.size(), 6u);
    for (const OstrelProbeWidget* probe : unit->probes)
        EXPECT_EQ(probe->deviceHandle, unit->deviceHandle);
    EXPECT_EQ(unit->title(), " SN: 1701"); // no mode written yet
    unit->setAcquisitionMode(false);
    EXPECT_EQ(unit->title(), "LEFT VARNOK SN: 1701");
    unit->closeDevice();
    EXPECT_FALSE(kovlink::control::isUnitOpen("1701"));
    EXPECT_EQ(unit->deviceHandle, 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnitWidget, OpenFailuresShowOneBoxAndLeaveTheUnitClosed)
{
    loadUnits({{"1701"}});
    // Calls without a parameter id are refused with -1; GetParam and SetParam take the id that is
    // to fail.
    refuse("OpenDevice", -1);
    OstrelWidget failing(0);
    EXPECT_FALSE(failing.openDevice("VARNOK-1701", KOVLINK_DEVICE_TYPE_VARNOK6));
    EXPECT_EQ(failing.deviceHandle, 0);
    // Both the mode name and the serial number are still empty at this point, which explains the
    // bare title.
    EXPECT_EQ(boxes(), QStringList{" SN:  | Failed to open Device"});

    // A unit whose serial number cannot be read is taken without the type test.
    kovlink::control::clearFaults();
    refuse("GetParam", DEF_VARNOK_PARAM_SERIAL_NUMBER);
    OstrelWidget unnamed(1);
    EXPECT_TRUE(unnamed.openDevice("VARNOK-1701", KOVLINK_DEVICE_TYPE_VARNOK6));
    EXPECT_EQ(unnamed.serialNumber, "");
    // The one box is still that of the first widget: an unreadable serial number is accepted
    // silently.
    EXPECT_EQ(boxes().size(), 1);
    unnamed.closeDevice();
}

TEST_F(UnitWidget, ModeWritesIds14Then12Then13)
{
    struct Case {
        bool slave;
        unsigned steps;
        std::vector<std::pair<int, int>> writes;
        const char* name;
    };
    // Each pair is a parameter id and its value. Id 14 is the acquisition mode: a master gets 1
    // with no step count and 3 with one, while a slave gets 8 whatever the count is. Ids 12 and 13
    // set the two GPIO modes, whose values depend only on the role.
    const Case cases[] = {
        {false, 0, {{14, 1}, {12, 16}, {13, 20}}, "LEFT VARNOK"},
        {false, 25, {{14, 3}, {12, 16}, {13, 20}}, "LEFT VARNOK"},
        {true, 25, {{14, 8}, {12, 14}, {13, 19}}, "RIGHT VARNOK"},
    };
    for (const Case& c : cases) {
        SimulatedUnit configuration{"1701"};
        configuration.maxSteps = c.steps;
        open(configuration);
        unit->setAcquisitionMode(c.slave);
        EXPECT_EQ(writesOn(unit->deviceHandle), c.writes) << c.slave << " " << c.steps;
        EXPECT_EQ(unit->unitName(), c.name);
        EXPECT_EQ(unit->probes[1]->portIndex, 1);
        // The role moves all panels to the other bank but keeps their port index. Setting the mode
        // does not look for probes, so the state stays unknown.
        EXPECT_EQ(unit->probes[1]->secondBank, c.slave);
        EXPECT_EQ(unit->probes[1]->state, OstrelProbeWidget::unknownState);
        unit->closeDevice();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnitWidget, EachFailedModeWriteHasItsBoxAndTheOthersStillHappen)
{
    for (int id : {14, 12, 13}) {
        open();
        TestEnvironment::messages().clear();
        refuse("SetParam", id);
        unit->setAcquisitionMode(true);
        const char* message = id == 14 ? "Failed to set the Acquisition Mode"
                              : id == 12 ? "Failed to set GPIO1 mode"
                                         : "Failed to set GPIO2 mode";
        // The title already says RIGHT VARNOK, even in the turn where the mode write itself is the
        // one refused.
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("RIGHT VARNOK SN: 1701 | ") + message});
        // Two of the three writes remain, so a failure neither stops the later ones nor undoes the
        // earlier ones.
        EXPECT_EQ(writesOn(unit->deviceHandle).size(), 2u);
        kovlink::control::clearFaults();
        unit->closeDevice();
    }
}

TEST_F(UnitWidget, MasterModeWithUnreadableStepCountIsEndless)
{
    SimulatedUnit configuration{"1701"};
    configuration.maxSteps = 25;
    open(configuration);
    // With 25 steps a readable count would lead to mode 3. The failed read counts as no step
    // limit, giving mode 1 without a box.
    refuse("GetParam", DEF_VARNOK_PARAM_MAX_STEPS);
    unit->setAcquisitionMode(false);
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_ACQ_MODE), 1u);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnitWidget, PowerSwitchWaitsOnceAndIdentifiesTheProbes)
{
    open();
    unit->setScaPower(true);
    EXPECT_EQ(powerWaits, 1);
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_SCA_POWER), 1u);
    // The simulated probes sit on ports 0 and 2; the other ports were asked and found empty, which
    // differs from unknown.
    const std::vector<int> connected{4, 3, 4, 3, 3, 3};
    EXPECT_EQ(probeStates(), connected);
    EXPECT_EQ(unit->probes[2]->serialNumber, "P2-1");

    unit->setScaPower(false);
    EXPECT_EQ(powerWaits, 2);
    EXPECT_EQ(probeStates(), std::vector<int>(6, OstrelProbeWidget::unknownState));

    refuse("SetParam", DEF_VARNOK_PARAM_SCA_POWER);
    unit->setScaPower(true);
    // The count stays at 2 because a refused switch must not wait for a power change that did not
    // happen.
    EXPECT_EQ(powerWaits, 2);
    EXPECT_EQ(boxes(), QStringList{" SN: 1701 | Failed to turn SCA power ON"});
}

TEST_F(UnitWidget, RefreshShowsOneBoxPerPortThatCannotBeSelected)
{
    // The role decides the letters in the boxes: a master's ports 0 to 5 are A to F, a slave's are
    // G to L. Port 2 is therefore C or I, and port 5 is F or L.
    for (bool slave : {false, true}) {
        SimulatedUnit configuration{"1701", slave ? "slave" : "master", true};
        open(configuration);
        TestEnvironment::messages().clear();
        refuse("SetParam", DEF_VARNOK_PARAM_PORT, "", 2);
        refuse("SetParam", DEF_VARNOK_PARAM_PORT, "", 5);
        // Panel 2 is marked as connected beforehand, so the test can tell a panel that kept its
        // state from one that was reset. Panel 5 gets no such mark and stays at -1.
        unit->probes[2]->setProbeInfo("X", "P2-1", OstrelProbeWidget::connectedState);
        unit->refreshProbes();
        const QString title = " SN: 1701 | Failed to select probe at Port ";
        EXPECT_EQ(boxes(), (QStringList{title + (slave ? "I" : "C"), title + (slave ? "L" : "F")}));
        // The panels that could not be asked keep what they showed.
        EXPECT_EQ(probeStates(), (std::vector<int>{4, 3, 4, 3, 3, -1}));
        kovlink::control::clearFaults();
        unit->closeDevice();
    }
}

TEST_F(UnitWidget, PowerReadFailureShowsItsBoxAndLeavesTheProbes)
{
    powered();
    refuse("GetParam", DEF_VARNOK_PARAM_SCA_POWER);
    // A failed read returns 0, the same value as power off, so the box is what tells the user the
    // difference. The refresh below reads the power again, which gives the second box, and then
    // leaves the panels alone.
    EXPECT_EQ(unit->readScaPower(OstrelWidget::ReadFailure::showBox), 0);
    unit->refreshProbes();
    EXPECT_EQ(boxes(), (QStringList{" SN: 1701 | Failed to read SCA power status", " SN: 1701 | Failed to read SCA power status"}));
    EXPECT_EQ(probeStates(), std::vector<int>(6, OstrelProbeWidget::unknownState));
}

TEST_F(UnitWidget, StartReportsWhyItDidNotStart)
{
    struct Case {
        bool power;
        const char* function;
        int id;
        int result;
        const char* box;
    };
    // A start that works returns the status read from the device. Power off, an unreadable power
    // state and a refused start all give -1, while -2 is kept for a failed status read. An empty
    // function name means no fault is injected.
    const Case cases[] = {
        {true, "", 0, KOVLINK_STATUS_ACQUIRING, nullptr},
        {false, "", 0, -1, "SCA Power is OFF!"},
        {true, "GetParam", DEF_VARNOK_PARAM_SCA_POWER, -1, "Failed to read SCA power status"},
        {true, "StartAcquisition", -1, -1, "Failed to start acquisition"},
        {true, "GetAcquisitionStatus", -1, -2, "Failed to get Acquisition Status"},
    };
    for (const Case& c : cases) {
        open({"1701", "master", c.power});
        TestEnvironment::messages().clear();
        if (*c.function)
            refuse(c.function, c.id);
        EXPECT_EQ(unit->startAcquisition(), c.result) << c.function;
        EXPECT_EQ(boxes(), c.box ? QStringList{QStringLiteral(" SN: 1701 | ") + c.box} : QStringList()) << c.function;
        kovlink::control::clearFaults();
        unit->closeDevice();
    }
}

TEST_F(UnitWidget, StopAndClearShowTheirBoxesAndClearStillEmptiesThePlots)
{
    powered();
    unit->probes[3]->spectrumPlot->addDataPoint(4, 12);
    refuse("StopAcquisition", -1);
    refuse("ClearAll", -1);
    // The device's own error code is passed on unchanged, in addition to the box.
    EXPECT_EQ(unit->stopAcquisition(), KOVLINK_ERROR_INJECTED);
    unit->clearData();
    EXPECT_EQ(boxes(), (QStringList{" SN: 1701 | Failed to stop acquisition", " SN: 1701 | Failed to clear data"}));
    // A maximum of zero shows that the point of 12 counts is gone although the device refused to
    // clear its own data.
    EXPECT_EQ(unit->probes[3]->spectrumPlot->spectrumYMax(), 0.0);
}

TEST_F(UnitWidget, DwellAndStepsGoToTheDeviceAndThePlots)
{
    open();
    // 0.25 has an exact binary form, so the value can pass through float and double and still be
    // compared for equality.
    unit->setDwellAndSteps(0.25f, 40);
    float dwell = 0.0f;
    unsigned steps = 0;
    EXPECT_EQ(unit->readDwellAndSteps(&dwell, &steps), 0);
    EXPECT_EQ(dwell, 0.25f);
    EXPECT_EQ(steps, 40u);
    for (const OstrelProbeWidget* probe : unit->probes)
        EXPECT_EQ(probe->spectrumPlot->dwellTime, 0.25);
}

// The MCS setup dialog, filled with a dwell time and a total time in seconds
// and accepted.
void acceptMcsSetup(double dwellSeconds, double totalSeconds)
{
    // The handler has to be registered before mcsSetup is called, because the modal dialog blocks
    // the caller until something closes it. It captures by value since it runs after this function
    // has returned.
    whenModal<OstrelMCSSetup>([=](OstrelMCSSetup* dialog) {
        auto* dwell = dialog->findChild<QDoubleSpinBox*>("doubleSpinBoxDwellTime");
        auto* total = dialog->findChild<QDoubleSpinBox*>("doubleSpinBoxTotalTime");
        ASSERT_TRUE(dwell && total);
        dwell->setValue(dwellSeconds);
        total->setValue(totalSeconds);
        dialog->findChild<QPushButton*>("pushButtonOK")->click();
    });
}

TEST_F(UnitWidget, AcceptedMcsSetupWritesTheTimingAndTheMatchingMasterMode)
{
    struct Case {
        double total;
        unsigned steps;
        unsigned mode;
    };
    // The stored units of the dialog are seconds (no setting written yet).
    for (const Case& c : {Case{10.0, 20, 3}, Case{0.0, 0, 1}}) {
        // The step count is the total time divided by the dwell time: 10.0 / 0.5 gives 20 steps
        // and mode 3. A total of 0 gives 0 steps, which means endless, and mode 1.
        open();
        unit->setAcquisitionMode(false);
        // Without this the three writes of setAcquisitionMode would appear in the list of ids
        // below.
        kovlink::control::clearCallLog();
        acceptMcsSetup(0.5, c.total);
        EXPECT_TRUE(unit->mcsSetup());
        EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_MAX_STEPS), c.steps);
        EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_ACQ_MODE), c.mode);
        const std::vector<int> ids = [this] {
            std::vector<int> written;
            for (const auto& [id, value] : writesOn(unit->deviceHandle))
                written.push_back(id);
            return written;
        }();
        // Dwell time is id 8 and the step count id 5. The mode, id 14, comes last because it has
        // to match the step count just written. The GPIO ids 12 and 13 are not written again.
        EXPECT_EQ(ids, (std::vector<int>{8, 5, 14}));
        EXPECT_EQ(unit->probes[5]->spectrumPlot->dwellTime, 0.5);
        unit->closeDevice();
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(UnitWidget, McsSetupKeepsASlaveInSlaveMode)
{
    SimulatedUnit configuration{"1701", "slave"};
    open(configuration);
    // A slave's dialog takes no timing: OK refuses and Cancel ends it.
    whenModal<OstrelMCSSetup>(
        [](OstrelMCSSetup* dialog) { dialog->findChild<QPushButton*>("pushButtonCancel")->click(); });
    EXPECT_FALSE(unit->mcsSetup());
    EXPECT_TRUE(writesOn(unit->deviceHandle).empty());
    // Mode 8 comes from the simulated configuration, as this test never sets a mode; the cancelled
    // dialog must leave it as it was.
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_ACQ_MODE), 8u);
}

TEST_F(UnitWidget, McsSetupWithAFailedStepWriteListsItInOneBox)
{
    open();
    unit->setAcquisitionMode(false);
    refuse("SetParam", DEF_VARNOK_PARAM_MAX_STEPS);
    acceptMcsSetup(2.0, 20.0);
    // A failed step count alone still counts as an accepted setup, and the plots take over the new
    // dwell time.
    EXPECT_TRUE(unit->mcsSetup());
    EXPECT_EQ(boxes(), QStringList{"LEFT VARNOK SN: 1701 | Failed to set some parameters...\n- Number of measurements"});
    EXPECT_EQ(unit->probes[0]->spectrumPlot->dwellTime, 2.0);
    // The step count stayed endless, and so does the mode.
    EXPECT_EQ(unitValue("1701", DEF_VARNOK_PARAM_ACQ_MODE), 1u);
}

TEST_F(UnitWidget, McsSetupReadFailuresAndAFailedDwellWrite)
{
    open();
    refuse("GetParam", DEF_VARNOK_PARAM_DWELL_TIME);
    refuse("GetParam", DEF_VARNOK_PARAM_MAX_STEPS);
    refuse("GetParam", DEF_VARNOK_PARAM_ACQ_MODE);
    refuse("SetParam", DEF_VARNOK_PARAM_DWELL_TIME);
    acceptMcsSetup(2.0, 20.0);
    // In contrast to a failed step count, a failed dwell write makes the setup return false, and
    // the plots do not take over the 2.0 from the dialog.
    EXPECT_FALSE(unit->mcsSetup());
    const QString title = " SN: 1701 | ";
    EXPECT_EQ(boxes(), (QStringList{title + "Failed to read Dwell time", title + "Failed to read the number of measurements",
                                    title + "Failed to read the Acquisition Mode",
                                    title + "Failed to set some parameters...\n- Dwell time"}));
    EXPECT_EQ(unit->probes[0]->spectrumPlot->dwellTime, 3.0);
    // With the mode unknown the acquisition mode is not touched.
    EXPECT_EQ(writesOn(unit->deviceHandle), (std::vector<std::pair<int, int>>{{5, 10}}));
}

TEST_F(UnitWidget, ColoursAreKeyedByTheUnitIndex)
{
    {
        QSettings settings;
        // Only two colours are stored for six panels. The widget has to cope with the short list,
        // using its own colours from panel 2 on, and the list read back at the end has all six.
        settings.setValue("preferences/varnok/colorsBack2", QVariant::fromValue(QList<QColor>{Qt::red, Qt::green}));
    }
    {
        // The constructor argument forms the end of the settings key, so index 2 reads
        // colorsBack2. No device is opened for this, and the block destroys the widget before the
        // settings are read back.
        OstrelWidget second(2);
        EXPECT_EQ(second.probes[0]->spectrumPlot->backgroundColor, QColor(Qt::red));
        EXPECT_EQ(second.probes[1]->spectrumPlot->backgroundColor, QColor(Qt::green));
        EXPECT_NE(second.probes[2]->spectrumPlot->backgroundColor, QColor(Qt::green));
        second.probes[4]->spectrumPlot->setDataColor(Qt::magenta);
    }
    const QSettings settings;
    const auto data = settings.value("preferences/varnok/colorsData2").value<QList<QColor>>();
    ASSERT_EQ(data.size(), 6);
    EXPECT_EQ(data[4], QColor(Qt::magenta));
    EXPECT_EQ(settings.value("preferences/varnok/colorsBack2").value<QList<QColor>>().size(), 6);
    EXPECT_FALSE(settings.contains("preferences/varnok/colorsData0"));
}

TEST_F(UnitWidget, FullViewOfOneProbeHidesTheOthers)
{
    open();
    // The window has to be shown first: Qt reports children of a hidden window as not visible,
    // which would make the checks below meaningless.
    unit->show();
    emit unit->probes[3]->viewFull(true);
    for (int port = 0; port < 6; ++port)
        EXPECT_EQ(unit->probes[port]->isVisible(), port == 3) << port;
    // Leaving the full view must bring back all six panels, not only the one that sent the signal.
    emit unit->probes[3]->viewFull(false);
    for (const OstrelProbeWidget* probe : unit->probes)
        EXPECT_TRUE(probe->isVisible());
}

} // namespace
