// The pseudo pulse-height scan driven tick by tick on the simulated clock.
#include "tests/acquisition/probesetupfixture.h"

#include "acquisition/plots/ostrelprobesetupphaplotwidget.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>

namespace {

using Writes = std::vector<std::pair<int, int>>;

// Short names for the parameter ids, so that expected writes read as {parameter, value} lists.
constexpr int lld = DEF_VARNOK_PARAM_LLD;
constexpr int uld = DEF_VARNOK_PARAM_ULD;
constexpr int integralMode = DEF_VARNOK_PARAM_INTEGRAL_MODE;
// One dropped reading plus three that are added up. The fourth tick is also the one that moves the
// window on.
constexpr int ticksPerWindow = 4;

// Drives the scan through the form's widgets and looks at the result from three sides: the levels
// the probe holds, the status and button texts, and the counts kept in the dialog's device record.
// A scan advances through tick() and ticks(), so tests can stop at an exact reading.
class ProbeSetupScan : public ProbeSetupTest {
protected:
    void showPanel() { control<QCheckBox>("checkBoxPHA")->setChecked(true); }
    void hidePanel() { control<QCheckBox>("checkBoxPHA")->setChecked(false); }
    void clickStartStop() { control<QPushButton>("pushButtonPHAControlStart")->click(); }
    void clickClear() { control<QPushButton>("pushButtonPHAControlClear")->click(); }
    // Index 1 selects 128 channels, 2 selects 256 and 3 selects 512.
    void setChannelIndex(int index) { control<QComboBox>("comboBoxPHAChannels")->setCurrentIndex(index); }
    void setSweeps(int sweeps) { control<QSpinBox>("spinBoxPHASweeps")->setValue(sweeps); }

    // Shows the panel and starts a scan on the full probe; the calls of the
    // start are left in the call log.
    void startScan(int sweeps = 10, int channelIndex = 1)
    {
        open(fullProbe);
        showPanel();
        setChannelIndex(channelIndex);
        setSweeps(sweeps);
        // Cleared right before the click, so that opening the dialog and showing the panel leave
        // no trace in the log that tests inspect.
        kovlink::control::clearCallLog();
        clickStartStop();
    }

    OstrelProbeSetupPHAPlotWidget* plot() const { return dialog->findChild<OstrelProbeSetupPHAPlotWidget*>(); }
    QString status() const { return control<QLabel>("labelPHAStatus")->text(); }
    QString startText() const { return control<QPushButton>("pushButtonPHAControlStart")->text(); }
    // The counts are stored as int but hold unsigned values; the cast brings back those above
    // 2,147,483,647, which would otherwise read as negative.
    std::uint32_t count(int channel) const { return static_cast<std::uint32_t>(dialog->probeDevice().phaCounts[channel]); }
    // The record keeps 512 entries whatever channel count is chosen. The size is checked as well
    // because all_of is true for an empty range.
    bool allCountsZero() const
    {
        const QVector<int>& counts = dialog->probeDevice().phaCounts;
        return counts.size() == 512 && std::all_of(counts.begin(), counts.end(), [](int c) { return c == 0; });
    }
    // The levels written last, as the probe holds them now.
    std::pair<int, int> window() const { return {probeValue(fullProbe, lld), probeValue(fullProbe, uld)}; }
};

// Sweep and channel are shown counting from 1, so channel index 1 of 128 reads "Channel 2 of 128".
QString scanStatus(int sweep, int sweeps, int channel, int channels)
{
    return QStringLiteral("Sweep %1 of %2 \t\t Channel %3 of %4").arg(sweep).arg(sweeps).arg(channel).arg(channels);
}

// Markers are channel numbers worked out from levels in whole numbers. The start is 128 * 200 /
// 2047 + 1 = 13 and the end is 128 * 1800 / 2047 = 112. Moving the upper level to 1000 gives 62.
// Showing the panel writes nothing to the probe.
TEST_F(ProbeSetupScan, ShowingThePanelMarksTheDiscriminatorSetting)
{
    open(fullProbe);
    EXPECT_TRUE(control<QGroupBox>("groupBoxPHA")->isHidden());
    showPanel();
    EXPECT_FALSE(control<QGroupBox>("groupBoxPHA")->isHidden());
    EXPECT_EQ(startText(), "&Start");
    EXPECT_EQ(status(), "Ready...");
    EXPECT_TRUE(plot()->showRoiLines);
    EXPECT_EQ(plot()->roiStart, 13);
    EXPECT_EQ(plot()->roiEnd, 112);
    EXPECT_TRUE(probeWrites().empty());
    // Slider changes move the markers.
    control<QSlider>("horizontalSliderDiscriminatorULD")->setValue(1000);
    EXPECT_EQ(plot()->roiEnd, 62);
}

// Stored values are brought to something the form can show: 100 channels become 128, 1000 become
// 512, and 0 or less become 64. Sweeps are held between 1 and 200. The corrected values are what
// closing writes back.
TEST_F(ProbeSetupScan, StoredChannelAndSweepCountsAreSnappedAndStoredBack)
{
    struct Case {
        int storedChannels;
        // The entry for 64 is padded with two blanks, so the text must be compared with them.
        const char* shownChannels;
        int channels;
        int storedSweeps;
        int sweeps;
    };
    const Case cases[] = {{100, "128", 128, 50, 50}, {1000, "512", 512, 0, 1}, {0, "  64", 64, 500, 200},
                          {-7, "  64", 64, 200, 200}, {256, "256", 256, 1, 1}};
    for (const Case& c : cases) {
        {
            // Stored before open(), because the form takes its start values from here.
            QSettings settings;
            settings.setValue("preferences/probesetup/pha/numchannels", c.storedChannels);
            settings.setValue("preferences/probesetup/pha/numsweeps", c.storedSweeps);
        }
        open(fullProbe);
        EXPECT_EQ(control<QComboBox>("comboBoxPHAChannels")->currentText(), c.shownChannels) << c.storedChannels;
        EXPECT_EQ(control<QSpinBox>("spinBoxPHASweeps")->value(), c.sweeps) << c.storedSweeps;
        ASSERT_TRUE(closeDialog());
        const QSettings settings;
        EXPECT_EQ(settings.value("preferences/probesetup/pha/numchannels").toInt(), c.channels);
        EXPECT_EQ(settings.value("preferences/probesetup/pha/numsweeps").toInt(), c.sweeps);
    }
}

// A start reads the three settings once to restore them later, switches integral mode off, then
// writes the first window. At 128 channels a channel is 16 levels wide and the window reaches 4
// further on both sides: channel index 1 covers 16 to 32, so the window is 12 to 36.
TEST_F(ProbeSetupScan, StartSavesTheSettingAndWritesTheFirstWindow)
{
    startScan();
    EXPECT_EQ(calls("GetParam", lld), 1);
    EXPECT_EQ(calls("GetParam", uld), 1);
    EXPECT_EQ(calls("GetParam", integralMode), 1);
    EXPECT_EQ(probeWrites(), (Writes{{integralMode, 0}, {lld, 12}, {uld, 36}}));
    EXPECT_EQ(status(), scanStatus(1, 10, 2, 128));
    EXPECT_EQ(startText(), "&Stop");
    // These controls would read or change the settings the scan has set aside, so they are locked
    // until it ends.
    for (const char* name : {"comboBoxPHAChannels", "spinBoxPHASweeps", "pushButtonRefresh", "pushButtonLoadFromFile",
                             "pushButtonStoreOnDevice"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

TEST_F(ProbeSetupScan, EachWindowTakesFourReadingsAndDropsTheFirst)
{
    startScan();
    // Cleared so that the rates collected below are just the four readings of this window.
    kovlink::control::clearCallLog();
    ticks(3);
    EXPECT_TRUE(probeWrites().empty());
    EXPECT_EQ(window(), std::make_pair(12, 36));
    tick();
    EXPECT_EQ(probeWrites(), (Writes{{lld, 28}, {uld, 52}}));
    EXPECT_EQ(status(), scanStatus(1, 10, 3, 128));

    const std::vector<unsigned> rates = countRatesRead();
    ASSERT_EQ(rates.size(), 4u);
    // The first of the four readings is left out of the sum, while the rate label shows the latest
    // one.
    EXPECT_EQ(count(1), rates[1] + rates[2] + rates[3]);
    EXPECT_EQ(control<QLabel>("labelCPSValue")->text(), QString::number(rates[3]) + " CPS");
    EXPECT_EQ(count(2), 0u);
}

TEST_F(ProbeSetupScan, ASweepRunsToTheLastChannelAndTheNextStartsAgain)
{
    startScan(2);
    // The sweep starts at channel index 1, so 126 windows lead to index 127. There the upper level
    // would be 2048 + 4 and is held at 2047. Four more ticks begin sweep 2 at index 1 again, which
    // is why channel 0 stays empty.
    ticks(126 * ticksPerWindow);
    EXPECT_EQ(window(), std::make_pair(2028, 2047));
    EXPECT_EQ(status(), scanStatus(1, 2, 128, 128));
    ticks(ticksPerWindow);
    EXPECT_EQ(window(), std::make_pair(12, 36));
    EXPECT_EQ(status(), scanStatus(2, 2, 2, 128));
    EXPECT_EQ(count(0), 0u);
    EXPECT_GT(count(127), 0u);
}

// With 512 channels a channel is 4 levels wide and the margin is 1, so channel index 2 covers 8 to
// 12 and gives the window 7 to 13. The status shows it as channel 3.
TEST_F(ProbeSetupScan, WithFiveHundredTwelveChannelsTheScanStartsAtChannelTwo)
{
    startScan(10, 3);
    EXPECT_EQ(window(), std::make_pair(7, 13));
    EXPECT_EQ(status(), scanStatus(1, 10, 3, 512));
    EXPECT_EQ(plot()->roiEnd, 512 * 1800 / 2047);
}

TEST_F(ProbeSetupScan, TheLastWindowOfTheLastSweepEndsTheScanAndRestoresTheProbe)
{
    // Set to 3 before the dialog opens, to show that a nonzero mode is restored as 1.
    setProbeValue(fullProbe, integralMode, 3);
    startScan(1);
    // One sweep has 127 windows, index 1 to 127, of four ticks each: 508 in total. At 507 the scan
    // is still running, and the next tick ends it.
    ticks(127 * ticksPerWindow - 1);
    EXPECT_EQ(startText(), "&Stop");
    kovlink::control::clearCallLog();
    tick();
    // The levels go back first and integral mode last.
    EXPECT_EQ(probeWrites(), (Writes{{lld, 200}, {uld, 1800}, {integralMode, 1}}));
    EXPECT_EQ(status(), "Scan completed");
    EXPECT_EQ(startText(), "&Start");
    for (const char* name : {"comboBoxPHAChannels", "spinBoxPHASweeps", "pushButtonRefresh", "pushButtonLoadFromFile"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    // The scan's own writes do not count as changes, so there is nothing to store after it.
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
    // Later ticks only show the rate.
    kovlink::control::clearCallLog();
    ticks(8);
    EXPECT_TRUE(probeWrites().empty());
}

TEST_F(ProbeSetupScan, TheCountsShowTheProbesPeak)
{
    startScan(1);
    ticks(127 * ticksPerWindow);
    ASSERT_EQ(status(), "Scan completed");
    const QVector<int>& counts = dialog->probeDevice().phaCounts;
    // Compared as unsigned, like count(), so a very large count is not taken for a negative one.
    // The range leaves out channel 0, which a plain scan does not visit, and stops at the 128
    // channels in use.
    const auto peak = std::max_element(counts.begin() + 1, counts.begin() + 128,
                                       [](int a, int b) { return std::uint32_t(a) < std::uint32_t(b); });
    const int peakChannel = static_cast<int>(peak - counts.begin());
    // The peak lies at level 700 of 2048 levels.
    EXPECT_NEAR(peakChannel, 700 * 128 / 2048, 1);
    // Channel 110 lies far above the peak, near level 1760, and stands for the background.
    EXPECT_GT(count(peakChannel), 20 * count(110));
    EXPECT_EQ(count(0), 0u);
}

TEST_F(ProbeSetupScan, StopWritesTheSavedSettingBackAndSaysAborted)
{
    startScan();
    // Ten ticks finish two windows and leave the third half read, so the stop comes in the middle
    // of a window.
    ticks(10);
    kovlink::control::clearCallLog();
    clickStartStop();
    EXPECT_EQ(probeWrites(), (Writes{{lld, 200}, {uld, 1800}, {integralMode, 0}}));
    EXPECT_EQ(status(), "Scan aborted");
    EXPECT_EQ(startText(), "&Start");
}

// A new start goes back to channel index 1 and adds to the counts already there.
TEST_F(ProbeSetupScan, ScansAddUpUntilCleared)
{
    startScan();
    ticks(ticksPerWindow);
    clickStartStop();
    const std::uint32_t first = count(1);
    ASSERT_GT(first, 0u);
    // Keeps the first scan's readings out of the rates, so the sum can be checked as the old count
    // plus three new readings.
    kovlink::control::clearCallLog();
    clickStartStop();
    ticks(ticksPerWindow);
    const std::vector<unsigned> rates = countRatesRead();
    ASSERT_EQ(rates.size(), 4u);
    EXPECT_EQ(count(1), first + rates[1] + rates[2] + rates[3]);

    // Clear during a scan starts again at channel 0 of the current sweep.
    kovlink::control::clearCallLog();
    clickClear();
    EXPECT_TRUE(allCountsZero());
    // Channel 0 would begin below zero, so its lower level is held at 0: the window is 0 to 20.
    // This is how channel 0 gets counts, since a start skips it.
    EXPECT_EQ(probeWrites(), (Writes{{lld, 0}, {uld, 20}}));
    EXPECT_EQ(status(), scanStatus(1, 10, 1, 128));
    ticks(ticksPerWindow);
    EXPECT_GT(count(0), 0u);
    EXPECT_EQ(window(), std::make_pair(12, 36));
}

TEST_F(ProbeSetupScan, AnotherChannelCountClearsTheCounts)
{
    startScan();
    ticks(ticksPerWindow);
    clickStartStop();
    ASSERT_GT(count(1), 0u);
    // Makes sure the curve had points, so that the zero sizes below show a real change.
    ASSERT_GT(plot()->trazor().getCurveSize(2, 0), 0);
    setChannelIndex(2);
    EXPECT_TRUE(allCountsZero());
    // Neither curve keeps drawing counts of the old channel grid.
    EXPECT_EQ(plot()->trazor().getCurveSize(1, 0), 0);
    EXPECT_EQ(plot()->trazor().getCurveSize(2, 0), 0);
    EXPECT_EQ(plot()->roiStart, 256 * 200 / 2047 + 1);
}

// The first reading is dropped and the second is the count. Two readings above 2,147,483,647 add
// up to at least 4,294,967,296, one more than 32 bits can hold, so the sum must stop at the
// maximum and not wrap round.
TEST_F(ProbeSetupScan, CountsAddAsUnsignedAndStopAtTheLargestCount)
{
    open(loudProbe);
    showPanel();
    clickStartStop();
    tick();
    tick();
    const std::vector<unsigned> rates = countRatesRead();
    ASSERT_EQ(rates.size(), 2u);
    ASSERT_GT(rates[1], 2'147'483'647u);
    EXPECT_EQ(count(1), rates[1]);
    tick();
    tick();
    EXPECT_EQ(count(1), std::numeric_limits<std::uint32_t>::max());
}

TEST_F(ProbeSetupScan, DuringAScanTheSlidersMoveOnlyTheSettingToRestore)
{
    open(fullProbe);
    // Changes the gain to have something unsaved before the scan. While the scan runs the dialog
    // reports nothing unsaved and the store button is off; both the change and the button come
    // back when it stops.
    control<QComboBox>("comboBoxGainCoarse")->setCurrentIndex(2);
    ASSERT_TRUE(dialog->hasUnsavedSettings());
    showPanel();
    clickStartStop();
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
    EXPECT_FALSE(dialog->hasUnsavedSettings());

    kovlink::control::clearCallLog();
    // The probe's levels belong to the scan now, so the slider changes the saved setting, its
    // label (400 / 2047 is 19.54%) and the marker. The probe receives 400 when the scan stops.
    control<QSlider>("horizontalSliderDiscriminatorLLD")->setValue(400);
    EXPECT_TRUE(probeWrites().empty());
    EXPECT_EQ(control<QLabel>("labelDiscriminatorLLDValue")->text(), "19.54%");
    EXPECT_EQ(plot()->roiStart, 128 * 400 / 2047 + 1);
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());

    clickStartStop();
    EXPECT_EQ(probeWrites(), (Writes{{lld, 400}, {uld, 1800}, {integralMode, 0}}));
    EXPECT_TRUE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
}

TEST_F(ProbeSetupScan, ClosingDuringAScanEndsItBeforeAskingAboutUnsavedSettings)
{
    open(fullProbe);
    control<QComboBox>("comboBoxGainCoarse")->setCurrentIndex(2);
    showPanel();
    clickStartStop();
    ticks(6);
    // Confirms that the probe really holds a scan window, so that finding 200 and 1800 later
    // proves a restore.
    ASSERT_NE(window(), std::make_pair(200, 1800));

    // Even with Cancel the scan is over: it ended and the probe was restored before the question,
    // so the dialog stays open with the scan aborted. The second close asks again and needs its
    // own answer.
    TestEnvironment::messages().answerNext(QMessageBox::Cancel);
    ASSERT_FALSE(closeDialog());
    EXPECT_EQ(TestEnvironment::messages().summaries(),
              QStringList{"Device settings | The latest device settings are not yet saved into permanent memory.\n"
                          "They will be lost after power to the device is removed.\n\nDo you want to save them now?"});
    EXPECT_EQ(window(), std::make_pair(200, 1800));
    EXPECT_EQ(startText(), "&Start");
    EXPECT_EQ(status(), "Scan aborted");

    TestEnvironment::messages().answerNext(QMessageBox::No);
    EXPECT_TRUE(closeDialog());
    EXPECT_EQ(window(), std::make_pair(200, 1800));
}

// Nothing was changed, so no question comes up. The panel counts as being hidden by the close,
// which is also why its width is stored.
TEST_F(ProbeSetupScan, ClosingDuringAScanRestoresTheProbeBeforeLettingGo)
{
    startScan();
    ticks(6);
    kovlink::control::clearCallLog();
    EXPECT_TRUE(closeDialog());
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    // Restored when the scan ends and once more when the panel is hidden.
    EXPECT_EQ(probeWrites(), (Writes{{lld, 200}, {uld, 1800}, {integralMode, 0}, {lld, 200}, {uld, 1800},
                                     {integralMode, 0}}));
    EXPECT_EQ(probeValue(fullProbe, integralMode), 0);
    const QSettings settings;
    EXPECT_TRUE(settings.contains("preferences/probesetup/widthPHA"));
}

TEST_F(ProbeSetupScan, RefreshSetsTheLevelsThePanelRestores)
{
    open(fullProbe);
    showPanel();
    // Changed on the probe behind the form's back, so the form learns of it through Refresh.
    // Hiding the panel then writes 500 and 900, not the levels read at opening.
    setProbeValue(fullProbe, lld, 500);
    setProbeValue(fullProbe, uld, 900);
    control<QPushButton>("pushButtonRefresh")->click();
    EXPECT_EQ(plot()->roiStart, 128 * 500 / 2047 + 1);
    kovlink::control::clearCallLog();
    hidePanel();
    EXPECT_EQ(probeWrites(), (Writes{{lld, 500}, {uld, 900}, {integralMode, 0}}));
    // Hiding the panel sets this text even though no scan has run.
    EXPECT_EQ(status(), "Scan completed");
}

TEST_F(ProbeSetupScan, ARoiFromThePlotSetsTheSliders)
{
    setProbeValue(fullProbe, integralMode, 1);
    open(fullProbe);
    showPanel();
    kovlink::control::clearCallLog();
    // Channels turn into levels in whole numbers: the lower is (10 - 1) * 2047 / 128 = 143, the
    // upper 10 * 2047 / 128 = 159. Integral mode is switched off first.
    emit plot()->updateROIlimitsFromPlot(10, 10);
    EXPECT_EQ(probeWrites(), (Writes{{integralMode, 0}, {lld, 143}, {uld, 159}}));
    EXPECT_FALSE(control<QCheckBox>("checkBoxDiscriminatorIntMode")->isChecked());
    // Rounding down in both directions moves the marker: 128 * 143 / 2047 + 1 = 9, not the 10 that
    // came from the plot.
    EXPECT_EQ(plot()->roiStart, 9);
    EXPECT_EQ(plot()->roiEnd, 9);

    struct Case {
        int start;
        int end;
        int lldAfter;
        int uldAfter;
    };
    // A limit below 1 leaves its slider alone. The rows build on one another: the first keeps 143
    // and sets 20 * 2047 / 128 = 319, the second sets 4 * 2047 / 128 = 63 and keeps 319, and the
    // last two change nothing.
    const Case cases[] = {{-1, 20, 143, 319}, {5, -1, 63, 319}, {0, -1, 63, 319}, {0, 0, 63, 319}};
    for (const Case& c : cases) {
        emit plot()->updateROIlimitsFromPlot(c.start, c.end);
        EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorLLD")->value(), c.lldAfter) << c.start << "," << c.end;
        EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorULD")->value(), c.uldAfter) << c.start << "," << c.end;
    }

    // During a scan the new levels wait for its end.
    clickStartStop();
    kovlink::control::clearCallLog();
    emit plot()->updateROIlimitsFromPlot(30, 40);
    EXPECT_TRUE(probeWrites().empty());
    clickStartStop();
    EXPECT_EQ(probeWrites(), (Writes{{lld, 29 * 2047 / 128}, {uld, 40 * 2047 / 128}, {integralMode, 0}}));
}

TEST_F(ProbeSetupScan, WithoutAValidReadingNothingIsAdded)
{
    startScan();
    refuse("GetParam", DEF_VARNOK_PARAM_COUNT_RATE);
    // Enough ticks for five windows, but a failed reading does not count as one, so the scan waits
    // at its first channel and shows no message.
    ticks(20);
    EXPECT_TRUE(allCountsZero());
    EXPECT_EQ(control<QLabel>("labelCPSValue")->text(), "0 CPS");
    EXPECT_EQ(status(), scanStatus(1, 10, 2, 128));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

TEST_F(ProbeSetupScan, WithoutAProbeStartDoesNothing)
{
    openWithoutProbe();
    showPanel();
    clickStartStop();
    EXPECT_EQ(startText(), "&Start");
    EXPECT_TRUE(kovlink::control::callLog().empty());
    // Called directly because the timer does not run without a probe; the slot itself must also
    // leave the device alone.
    dialog->onCpsTimer();
    EXPECT_TRUE(kovlink::control::callLog().empty());
}

// A box whose event loop lets the count-rate timer run on: the presenter
// ticks the dialog while the box is "open".
class TickingPresenter final : public MessagePresenter {
public:
    explicit TickingPresenter(std::function<void()> whileOpen) : whileOpen_(std::move(whileOpen)) {}
    QMessageBox::StandardButton present(QWidget*, const MessageRequest& request) override
    {
        // Recorded before the callback runs, so the order stays right if the ticks cause another
        // box. The format matches the one summaries() uses.
        shown.push_back(request.text + " | " + request.informativeText);
        // Runs inside the dialog's own call, so the ticks reach it while it is still in the middle
        // of the step that failed.
        whileOpen_();
        return QMessageBox::Ok;
    }
    QStringList shown;

private:
    std::function<void()> whileOpen_;
};

TEST_F(ProbeSetupScan, ReadingsWhileAWindowWriteIsReportedAreDropped)
{
    startScan();
    kovlink::control::Fault fault;
    fault.function = "SetParam";
    fault.parameterId = lld;
    // Fails a single lower-level write, the one that moves to channel index 2; later windows are
    // written normally.
    fault.when = kovlink::control::Fault::When::Once;
    ASSERT_NE(kovlink::control::injectFault(fault), 0);
    TickingPresenter presenter([this] { ticks(12); });
    // The presenter is a local object, so the recording one must be put back before the test ends.
    Messages::setPresenter(&presenter);
    ticks(ticksPerWindow);
    Messages::setPresenter(&TestEnvironment::messages());

    EXPECT_EQ(presenter.shown, QStringList{"Sidral HPLC | Failed to set LLD."});
    // The readings during the box neither counted nor moved the scan on.
    EXPECT_EQ(count(2), 0u);
    // The scan did move on despite the failed write, and the upper level was still written. Twelve
    // ticks passed during the box, yet the channel still needs its full four readings afterwards:
    // three leave 52 in place and the fourth writes the next window.
    EXPECT_EQ(status(), scanStatus(1, 10, 3, 128));
    EXPECT_EQ(probeValue(fullProbe, uld), 52);
    ticks(ticksPerWindow - 1);
    EXPECT_EQ(probeValue(fullProbe, uld), 52);
    tick();
    EXPECT_EQ(window(), std::make_pair(44, 68));
}

TEST_F(ProbeSetupScan, ReadingsWhileTheStartIsReportedAreNotAdded)
{
    open(fullProbe);
    showPanel();
    // Makes the start itself open a box, before the first window is in place. The ticks during it
    // must not count, and the four that follow must complete exactly one window.
    refuse("GetParam", lld);
    TickingPresenter presenter([this] { ticks(12); });
    Messages::setPresenter(&presenter);
    clickStartStop();
    Messages::setPresenter(&TestEnvironment::messages());

    EXPECT_EQ(presenter.shown, QStringList{"Sidral HPLC | Failed to read LLD."});
    EXPECT_TRUE(allCountsZero());
    EXPECT_EQ(window(), std::make_pair(12, 36));
    EXPECT_EQ(status(), scanStatus(1, 10, 2, 128));
    ticks(ticksPerWindow);
    EXPECT_EQ(window(), std::make_pair(28, 52));
}

// A failed read or write is reported without ending the scan. The refused integral-mode write
// still holds at the stop, so that restore fails too, together with the upper level refused just
// before it.
TEST_F(ProbeSetupScan, FailedScanAccessesAreReportedAndTheScanGoesOn)
{
    open(fullProbe);
    showPanel();
    refuse("GetParam", lld);
    refuse("SetParam", integralMode);
    clickStartStop();
    EXPECT_EQ(TestEnvironment::messages().summaries(),
              (QStringList{"Sidral HPLC | Failed to read LLD.", "Sidral HPLC | Failed to disable Integral Mode."}));
    EXPECT_EQ(window(), std::make_pair(12, 36));
    TestEnvironment::messages().clear();
    refuse("SetParam", uld);
    clickStartStop();
    EXPECT_EQ(TestEnvironment::messages().summaries(),
              (QStringList{"Sidral HPLC | Failed to restore ULD.", "Sidral HPLC | Failed to restore Integral Mode."}));
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Critical);
}

// The width is kept separately for the form with and without the panel, while the height is
// shared. Showing the panel takes the stored 1300; after a resize to 1400 and 50 more in height,
// hiding stores 1400 and returns to the old width but keeps the added height.
TEST_F(ProbeSetupScan, ThePanelKeepsItsOwnDialogSize)
{
    QSettings().setValue("preferences/probesetup/widthPHA", 1300);
    open(fullProbe);
    const QSize withoutPanel = dialog->geometry().size();
    showPanel();
    // The height is kept at every switch, so it stays as it was.
    EXPECT_EQ(dialog->geometry().size(), QSize(1300, withoutPanel.height()));
    EXPECT_EQ(QSettings().value("preferences/probesetup/width").toInt(), withoutPanel.width());
    EXPECT_EQ(QSettings().value("preferences/probesetup/height").toInt(), withoutPanel.height());
    dialog->setGeometry(QRect(dialog->geometry().topLeft(), QSize(1400, withoutPanel.height() + 50)));
    hidePanel();
    EXPECT_EQ(QSettings().value("preferences/probesetup/widthPHA").toInt(), 1400);
    EXPECT_EQ(dialog->geometry().size(), QSize(withoutPanel.width(), withoutPanel.height() + 50));
}

} // namespace
