// The form of the probe setup dialog: filling it from the probe, writing each
// control's parameter, the Set buttons, the Store button's state, the device
// information and the check of the load dialog.
#include "tests/acquisition/probesetupfixture.h"

#include "common/widgets/extfiledialog.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/scopeddefaultlocale.h"
#include "tests/support/testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace {

using ProbeSetupForm = ProbeSetupTest;

// The main text that the form's error boxes share; what went wrong stands in the informative text.
const QString deviceSettings = QStringLiteral("Device settings");

// Checks that exactly one box was recorded since the messages were last cleared. A failed ASSERT
// leaves only this helper and not the calling test, but it does keep the accesses below off an
// empty list.
void expectOneErrorBox(const QString& message)
{
    const RecordingMessages& messages = TestEnvironment::messages();
    ASSERT_EQ(messages.count(), 1) << messages.summaries().join('\n').toStdString();
    EXPECT_EQ(messages.shown()[0].parentObjectName, "OstrelProbeSetup");
    EXPECT_EQ(messages.last().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.last().text, deviceSettings);
    EXPECT_EQ(messages.last().informativeText, message);
}

TEST_F(ProbeSetupForm, FillsEveryControlFromTheProbe)
{
    open(fullProbe);
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_EQ(control<QLineEdit>("lineEditID")->text(), "Probe A");
    EXPECT_EQ(control<QSpinBox>("spinBoxHV")->value(), 1000);
    EXPECT_EQ(control<QComboBox>("comboBoxGainCoarse")->currentText(), "x2");
    // The item's data holds the gain's coarse field, not the factor shown: "x2" stands for field
    // 1.
    EXPECT_EQ(control<QComboBox>("comboBoxGainCoarse")->currentData().toInt(), 1);
    EXPECT_EQ(control<QSlider>("horizontalSliderGainFine")->value(), 2048);
    // The label shows 1 + value / 4095: 2048 / 4095 = 0.50012, hence x1.5001. A divisor of 4096
    // would show x1.5000.
    EXPECT_EQ(control<QLabel>("labelGainFineValue")->text(), "x1.5001");
    EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorLLD")->value(), 200);
    // Levels are shown as a share of the slider's maximum 2047: 200 / 2047 = 9.77%, and for the
    // upper level 1800 / 2047 = 87.93%.
    EXPECT_EQ(control<QLabel>("labelDiscriminatorLLDValue")->text(), "9.77%");
    EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorULD")->value(), 1800);
    EXPECT_EQ(control<QLabel>("labelDiscriminatorULDValue")->text(), "87.93%");
    EXPECT_FALSE(control<QCheckBox>("checkBoxDiscriminatorIntMode")->isChecked());
    EXPECT_TRUE(control<QGroupBox>("groupBoxTTLOutput")->isEnabled());
    // The shorter entries are padded with leading blanks to line up in the list, so the blanks
    // belong to the compared text.
    EXPECT_EQ(control<QComboBox>("comboBoxTTLOutPulseDuration")->currentText(), "  4.00");
    EXPECT_EQ(control<QLabel>("labelTTLOutPulseDuration")->text(), QString::fromUtf8("Pulse duration [\u03bcs]:"));

    // The analogue output is read into controls that stay hidden.
    auto* analog = control<QGroupBox>("groupBoxAnalogOutput");
    EXPECT_TRUE(analog->isEnabled());
    EXPECT_TRUE(analog->isHidden());
    EXPECT_TRUE(control<QRadioButton>("radioButtonAnalogOutCPSlevel")->isChecked());
    EXPECT_EQ(control<QComboBox>("comboBoxAnalogOutRange")->count(), 29);
    EXPECT_EQ(control<QComboBox>("comboBoxAnalogOutRange")->currentText(), "  1500");
    EXPECT_EQ(control<QComboBox>("comboBoxAnalogOutResponseTime")->currentText(), "  2.0");

    EXPECT_EQ(control<QLabel>("labelStatus")->text(), "Connected to Sidral-VR with S/N SV2-0701");
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
    // Both Set buttons compare their field with the probe's value; right after filling the two are
    // equal and there is nothing to set.
    EXPECT_FALSE(control<QPushButton>("pushButtonID")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("pushButtonHV")->isEnabled());
    // Filling wrote nothing.
    control<QPushButton>("pushButtonRefresh")->click();
    // Setting a control from code emits the same change signal as an edit by the user, so the form
    // has to tell filling from editing or it would write back what it has just read.
    EXPECT_TRUE(probeWrites().empty());
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
}

TEST_F(ProbeSetupForm, CapabilitiesDecideWhatIsRead)
{
    open(plainProbe);
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_FALSE(control<QGroupBox>("groupBoxTTLOutput")->isEnabled());
    // The list still shows an entry although the group is disabled and, as counted below, the
    // parameter is never read; it is the form's preset and no value of the probe.
    EXPECT_EQ(control<QComboBox>("comboBoxTTLOutPulseDuration")->currentText(), "  2.50");
    EXPECT_FALSE(control<QGroupBox>("groupBoxAnalogOutput")->isEnabled());
    EXPECT_EQ(control<QComboBox>("comboBoxAnalogOutRange")->count(), 8);
    EXPECT_EQ(control<QLabel>("labelStatus")->text(), "Connected to Sidral with S/N S100-0031");
    control<QPushButton>("pushButtonRefresh")->click();
    // The refresh comes before the counting, so that a read of an unsupported parameter would have
    // had its chance to show up.
    for (int id : {DEF_VARNOK_PARAM_TTL_PULSE_DURATION, DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE,
                   DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, DEF_VARNOK_PARAM_RESPONSE_TIME})
        EXPECT_EQ(calls("GetParam", id), 0) << id;

    // Removes the first dialog, so that only one exists when open() makes the next.
    delete dialog.data();
    open(shortRangeProbe);
    EXPECT_EQ(control<QComboBox>("comboBoxAnalogOutRange")->count(), 8);
    EXPECT_EQ(control<QComboBox>("comboBoxAnalogOutRange")->currentText(), "  1000");
    control<QPushButton>("pushButtonRefresh")->click();
    // The refresh reads the range once but not the response time: the two belong to separate
    // capabilities, though they sit in the same group.
    EXPECT_EQ(calls("GetParam", DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN), 1);
    EXPECT_EQ(calls("GetParam", DEF_VARNOK_PARAM_RESPONSE_TIME), 0);
}

// A raw value outside a list and the text of the entry that has to be shown for it.
struct OutOfRangeCase {
    int parameterId;
    int value;
    const char* comboName;
    const char* shown;
};

TEST_F(ProbeSetupForm, ValuesBeyondTheListsSelectTheirEnds)
{
    // Each list is tried below its first and above its last entry. The pulse duration has entries
    // 0 to 13, so 14 is the first value too high; the range has 29 entries here, so 40 is far
    // beyond the last.
    const OutOfRangeCase cases[] = {
        {DEF_VARNOK_PARAM_TTL_PULSE_DURATION, -1, "comboBoxTTLOutPulseDuration", "  0.25"},
        {DEF_VARNOK_PARAM_TTL_PULSE_DURATION, 14, "comboBoxTTLOutPulseDuration", "20.00"},
        {DEF_VARNOK_PARAM_RESPONSE_TIME, -3, "comboBoxAnalogOutResponseTime", "  0.1"},
        {DEF_VARNOK_PARAM_RESPONSE_TIME, 99, "comboBoxAnalogOutResponseTime", "20.0"},
        {DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, 40, "comboBoxAnalogOutRange", "60000"},
        {DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, -2, "comboBoxAnalogOutRange", "      50"},
    };
    open(fullProbe);
    for (const OutOfRangeCase& c : cases) {
        // Changes the value in the probe, not in the form; the refresh then carries it into the
        // control.
        setProbeValue(fullProbe, c.parameterId, c.value);
        control<QPushButton>("pushButtonRefresh")->click();
        EXPECT_EQ(control<QComboBox>(c.comboName)->currentText(), c.shown) << c.parameterId << " = " << c.value;
    }
    delete dialog.data();
    // 20 is valid for the probe with 29 ranges but not for this one with 8, so the limit must
    // follow the list of the connected probe.
    setProbeValue(shortRangeProbe, DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN, 20);
    open(shortRangeProbe);
    EXPECT_EQ(control<QComboBox>("comboBoxAnalogOutRange")->currentText(), "50000");
}

TEST_F(ProbeSetupForm, LevelsAboveTheFullScaleShowAsFullScaleWithoutAWrite)
{
    // One value far above the slider's maximum of 2047 and one just above it.
    setProbeValue(fullProbe, DEF_VARNOK_PARAM_LLD, 3000);
    setProbeValue(fullProbe, DEF_VARNOK_PARAM_ULD, 2048);
    open(fullProbe);
    EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorLLD")->value(), 2047);
    EXPECT_EQ(control<QLabel>("labelDiscriminatorLLDValue")->text(), "100.00%");
    EXPECT_EQ(control<QLabel>("labelDiscriminatorULDValue")->text(), "100.00%");
    // The sliders now differ from the probe. The form must not take that for an edit and write
    // 2047 back.
    control<QPushButton>("pushButtonRefresh")->click();
    EXPECT_TRUE(probeWrites().empty());
}

TEST_F(ProbeSetupForm, FailedReadsAreListedInOneBoxInReadingOrder)
{
    open(fullProbe);
    // An edit not yet sent to the probe: a refresh that can't read the ID must not replace it with
    // an empty text.
    control<QLineEdit>("lineEditID")->setText("kept");
    // Without a parameter id the refusal covers every GetParam call, so each read of the refresh
    // fails in turn.
    refuse("GetParam");
    control<QPushButton>("pushButtonRefresh")->click();
    // The failures are gathered during the refresh and shown together at its end, so the user
    // closes one box and not twelve. This probe has every capability, hence the TTL and analogue
    // lines at the end of the list.
    expectOneErrorBox(QStringLiteral("- Failed to read device type\n"
                                     "- Failed to read firmware version\n"
                                     "- Failed to read device ID\n"
                                     "- Failed to read High Voltage level\n"
                                     "- Failed to read Amplifier Gain\n"
                                     "- Failed to read LLD\n"
                                     "- Failed to read ULD\n"
                                     "- Failed to read Integral Mode\n"
                                     "- Failed to read TTL pulse duration\n"
                                     "- Failed to read Analogue Output Mode\n"
                                     "- Failed to read CPS to Voltage conversion gain\n"
                                     "- Failed to read the Response Time of the analogue output"));
    // The controls keep what they showed; the ID now compares with no ID.
    EXPECT_EQ(control<QLineEdit>("lineEditID")->text(), "kept");
    EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorLLD")->value(), 200);
    kovlink::control::clearFaults();
    // The added blank is needed because setText emits no change signal for an equal text. Trimmed,
    // it is "kept" again and is compared with the empty ID left by the failed read.
    control<QLineEdit>("lineEditID")->setText("kept ");
    EXPECT_TRUE(control<QPushButton>("pushButtonID")->isEnabled());
}

TEST_F(ProbeSetupForm, WithoutAProbeTheFormSaysSoAndWritesNothing)
{
    openWithoutProbe();
    control<QPushButton>("pushButtonRefresh")->click();
    expectOneErrorBox(QStringLiteral("Device is not connected."));
    EXPECT_TRUE(control<QLabel>("labelStatus")->text().isEmpty());
    // Forgets the box just checked, so that the next count covers only the edits that follow.
    TestEnvironment::messages().clear();
    // Without a probe an edit stays in the form: no box, no unsaved state, and not a single
    // library call, as the empty call log shows.
    control<QSlider>("horizontalSliderDiscriminatorLLD")->setValue(500);
    control<QComboBox>("comboBoxGainCoarse")->setCurrentIndex(3);
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
    EXPECT_TRUE(kovlink::control::callLog().empty());
}

// Does for the write cases what control() does in the fixture: their functions stand outside any
// test and get the dialog as an argument. The result is null if no child has this type and name.
template <class Control>
Control* find(OstrelProbeSetup* dialog, const char* name)
{
    return dialog->findChild<Control*>(QLatin1String(name));
}

// One change of one control and the single probe write it makes.
struct WriteCase {
    // Also becomes the last part of the test's name, so it has to be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // Acts on the open dialog as the user would. For the high voltage and the ID this includes the
    // click on Set; the other controls write as soon as they change.
    std::function<void(OstrelProbeSetup*)> change;
    int parameterId;
    // The raw number the probe receives, which can differ from the one shown in the control.
    int value;
    const char* failure;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase. Without it a failure would print the bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gain is one number, coarse * 4096 + fine, and the probe starts at coarse 1, fine 2048. Changing
// one part must keep the other: coarse 3 gives 3 * 4096 + 2048 = 14336, fine 4095 gives 4096 +
// 4095 = 8191. 4095 is the largest fine value that does not spill into the coarse part.
const WriteCase writeCases[] = {
    {"CoarseGain", [](OstrelProbeSetup* d) { find<QComboBox>(d, "comboBoxGainCoarse")->setCurrentIndex(3); },
     DEF_VARNOK_PARAM_GAIN, 3 * 4096 + 2048, "Failed to set Amplifier Gain."},
    {"FineGain", [](OstrelProbeSetup* d) { find<QSlider>(d, "horizontalSliderGainFine")->setValue(4095); },
     DEF_VARNOK_PARAM_GAIN, 1 * 4096 + 4095, "Failed to set Amplifier Gain."},
    {"Lld", [](OstrelProbeSetup* d) { find<QSlider>(d, "horizontalSliderDiscriminatorLLD")->setValue(321); },
     DEF_VARNOK_PARAM_LLD, 321, "Failed to set LLD."},
    {"Uld", [](OstrelProbeSetup* d) { find<QSlider>(d, "horizontalSliderDiscriminatorULD")->setValue(1234); },
     DEF_VARNOK_PARAM_ULD, 1234, "Failed to set ULD."},
    {"IntegralMode", [](OstrelProbeSetup* d) { find<QCheckBox>(d, "checkBoxDiscriminatorIntMode")->click(); },
     DEF_VARNOK_PARAM_INTEGRAL_MODE, 1, "Failed to set Integral Mode."},
    {"TtlDuration",
     [](OstrelProbeSetup* d) { find<QComboBox>(d, "comboBoxTTLOutPulseDuration")->setCurrentIndex(13); },
     DEF_VARNOK_PARAM_TTL_PULSE_DURATION, 13, "Failed to set TTL Pulse Duration."},
    {"HighVoltage",
     [](OstrelProbeSetup* d) {
         // The probe takes the voltage as a level and not in volts: 600 V is written as 1638.
         // Changing the number alone writes nothing; the click does.
         find<QSpinBox>(d, "spinBoxHV")->setValue(600);
         find<QPushButton>(d, "pushButtonHV")->click();
     },
     DEF_VARNOK_PARAM_HIGH_VOLTAGE, 1638, "Failed to set High Voltage level."},
    {"UserId",
     [](OstrelProbeSetup* d) {
         // The blanks around the ID must go before it is written. The expected integer is made of
         // the first four bytes with the lowest first, 4c 61 62 20, so a leading blank left in
         // would show. The rest of the text is checked in a test of its own.
         find<QLineEdit>(d, "lineEditID")->setText("  Lab 7 ");
         find<QPushButton>(d, "pushButtonID")->click();
     },
     DEF_VARNOK_PARAM_USER_ID, 0x2062614c /* "Lab " */, "Failed to set User ID."},
};

// Joins the fixture with the table, so that each test below runs once for each write case with a
// fresh dialog.
class ProbeSetupWrite : public ProbeSetupTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(ProbeSetupWrite, OneChangeWritesItsParameterOnceAndCountsAsUnsaved)
{
    const WriteCase& c = GetParam();
    open(fullProbe);
    c.change(dialog);
    // The whole list is compared, not just its last entry: a second write, such as one set off by
    // a control that is updated in turn, fails the test.
    EXPECT_EQ(probeWrites(), (std::vector<std::pair<int, int>>{{c.parameterId, c.value}}));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_TRUE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
    EXPECT_TRUE(dialog->hasUnsavedSettings());
}

TEST_P(ProbeSetupWrite, ARefusedWriteIsReportedAndStillCountsAsUnsaved)
{
    const WriteCase& c = GetParam();
    open(fullProbe);
    // Set after open(), so that the form is filled normally and only the write under test is
    // refused.
    refuse("SetParam", c.parameterId);
    c.change(dialog);
    expectOneErrorBox(QString::fromLatin1(c.failure));
    // The refused write does not appear among the probe's writes. The form still counts the change
    // as unsaved, because the control no longer shows what the probe holds.
    EXPECT_TRUE(probeWrites().empty());
    EXPECT_TRUE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Controls, ProbeSetupWrite, testing::ValuesIn(writeCases),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(ProbeSetupForm, UserIdIsWrittenTrimmedAndAnnounced)
{
    open(fullProbe);
    // The spy has to exist before the click, since it records only signals emitted after its
    // construction.
    QSignalSpy announced(dialog.data(), &OstrelProbeSetup::updateProbeID);
    auto* edit = control<QLineEdit>("lineEditID");
    auto* set = control<QPushButton>("pushButtonID");
    // The comparison uses the trimmed text, so "Probe A  " equals the probe's "Probe A".
    edit->setText("Probe A  ");
    EXPECT_FALSE(set->isEnabled()) << "blanks alone change nothing";
    edit->setText("  Lab 7 ");
    EXPECT_TRUE(set->isEnabled());
    set->click();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced[0][0].toString(), "Lab 7");
    const auto log = kovlink::control::callLog();
    // Searches from the end of the log and so finds the latest write of the ID, whatever was
    // logged before it.
    const auto write = std::find_if(log.rbegin(), log.rend(), [](const auto& r) {
        return r.function == "SetParam" && r.parameterId == DEF_VARNOK_PARAM_USER_ID;
    });
    ASSERT_NE(write, log.rend());
    // Reads the logged bytes as a C string, so this also checks that the ID is sent with its
    // terminating zero.
    EXPECT_STREQ(reinterpret_cast<const char*>(write->data.data()), "Lab 7");
    // The Set button keeps its state; the next edit compares with the new ID.
    EXPECT_TRUE(set->isEnabled());
    edit->setText("Lab 7");
    EXPECT_FALSE(set->isEnabled());
}

TEST_F(ProbeSetupForm, ALongIdFromTheProbeIsCutSoTheFirstEditEnablesSet)
{
    // The text has 29 characters, but the field shows only the first 20. The form goes on
    // comparing with the full text from the probe.
    ASSERT_TRUE(kovlink::control::setProbeText(unitSerial, fullProbe, DEF_VARNOK_PARAM_USER_ID,
                                               "An identifier of thirty chars"));
    open(fullProbe);
    EXPECT_EQ(control<QLineEdit>("lineEditID")->text(), "An identifier of thi");
    // setText with the text already shown emits no signal, so the test goes through a shorter text
    // first. The cut ID then differs from the full one, and Set becomes available although the
    // field looks as it did after opening.
    control<QLineEdit>("lineEditID")->setText("An identifier of th");
    control<QLineEdit>("lineEditID")->setText("An identifier of thi");
    EXPECT_TRUE(control<QPushButton>("pushButtonID")->isEnabled());
}

TEST_F(ProbeSetupForm, ZeroVoltsIsRefusedButCountsAsUnsaved)
{
    open(fullProbe);
    control<QSpinBox>("spinBoxHV")->setValue(0);
    EXPECT_TRUE(control<QPushButton>("pushButtonHV")->isEnabled());
    control<QPushButton>("pushButtonHV")->click();
    expectOneErrorBox(QStringLiteral("Failed to set High Voltage level."));
    // The form itself turns 0 V down: no SetParam call is made, so the box does not come from a
    // refusal by the library.
    EXPECT_EQ(calls("SetParam", DEF_VARNOK_PARAM_HIGH_VOLTAGE), 0);
    // The click disables Set even though nothing was written, while the change still counts as
    // unsaved.
    EXPECT_FALSE(control<QPushButton>("pushButtonHV")->isEnabled());
    EXPECT_TRUE(dialog->hasUnsavedSettings());
    // Back at the probe's value the Set button stays disabled.
    control<QSpinBox>("spinBoxHV")->setValue(1000);
    EXPECT_FALSE(control<QPushButton>("pushButtonHV")->isEnabled());
}

TEST_F(ProbeSetupForm, ACoarseGainWithoutAnItemKeepsTheProbesCoarseField)
{
    // A coarse field of 5 has no entry in the list, so the box shows no selection, index -1.
    setProbeValue(fullProbe, DEF_VARNOK_PARAM_GAIN, 5 * 4096 + 100);
    open(fullProbe);
    EXPECT_EQ(control<QComboBox>("comboBoxGainCoarse")->currentIndex(), -1);
    // The coarse part must come from the value last read and not from the index -1: 5 * 4096 + 300
    // = 20780.
    control<QSlider>("horizontalSliderGainFine")->setValue(300);
    EXPECT_EQ(probeWrites(), (std::vector<std::pair<int, int>>{{DEF_VARNOK_PARAM_GAIN, 5 * 4096 + 300}}));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    // Choosing an entry gives the coarse field a known value again: 0 * 4096 + 300 = 300, with the
    // fine part just set.
    control<QComboBox>("comboBoxGainCoarse")->setCurrentIndex(0);
    EXPECT_EQ(probeWrites().back(), std::make_pair(int(DEF_VARNOK_PARAM_GAIN), 300));
}

TEST_F(ProbeSetupForm, IntegralModeSwitchesTheUldControlsOff)
{
    open(fullProbe);
    // In integral mode the upper level has no effect, so its slider and both labels are disabled
    // together. The lower level still writes, as checked next.
    control<QCheckBox>("checkBoxDiscriminatorIntMode")->click();
    for (const char* name : {"horizontalSliderDiscriminatorULD", "labelDiscriminatorULD", "labelDiscriminatorULDValue"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    control<QSlider>("horizontalSliderDiscriminatorLLD")->setValue(150);
    EXPECT_EQ(probeWrites().back(), std::make_pair(int(DEF_VARNOK_PARAM_LLD), 150));
    // Switches the mode off in the probe alone; the refresh has to enable the controls again
    // without a click on the check box.
    setProbeValue(fullProbe, DEF_VARNOK_PARAM_INTEGRAL_MODE, 0);
    control<QPushButton>("pushButtonRefresh")->click();
    EXPECT_TRUE(control<QWidget>("horizontalSliderDiscriminatorULD")->isEnabled());
}

TEST_F(ProbeSetupForm, DeviceInfoShowsTheProbesTextsEscaped)
{
    // The box shows rich text, so markup inside a probe's text has to be escaped or it would alter
    // the table instead of being displayed.
    ASSERT_TRUE(kovlink::control::setProbeText(unitSerial, fullProbe, DEF_VARNOK_PARAM_MANUFACTURER, "A<b>&B"));
    open(fullProbe);
    // Fixes the default locale, since the month's name would otherwise depend on the machine
    // running the test. The German scope further down is nested in this one and ends first, so
    // each restores what it found.
    const ScopedDefaultLocale english(ScopedDefaultLocale::english());
    control<QPushButton>("pushButtonDeviceInfo")->click();
    const RecordingMessages& messages = TestEnvironment::messages();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, QMessageBox::Information);
    EXPECT_EQ(messages.last().title, "Device Information");
    EXPECT_EQ(messages.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(messages.last().textFormat, Qt::RichText);
    const QString cell = QStringLiteral("</td><td style=\"padding-left:15px\">");
    EXPECT_EQ(messages.last().text,
              "<table>"
              "<tr><td>Product name:" + cell + "Sidral-VR 2</td></tr>\n"
              "<tr><td>Manufacturer:" + cell + "A&lt;b&gt;&amp;B</td></tr>\n"
              "<tr><td>Serial Number:" + cell + "SV2-0701</td></tr>\n"
              "<tr><td>Firmware version:" + cell + "2.1.1</td></tr>\n"
              "<tr><td>Production date:" + cell + "14 Mar 2025</td></tr>\n"
              "</table>");

    // The date is shown in the user's locale.
    const ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    control<QPushButton>("pushButtonDeviceInfo")->click();
    EXPECT_TRUE(messages.last().text.contains(cell + QString::fromUtf8("14 M\xc3\xa4rz 2025</td>")))
        << messages.last().text.toStdString();
}

TEST_F(ProbeSetupForm, DeviceInfoWithoutAProbeListsEveryFailureThenShowsUnknown)
{
    openWithoutProbe();
    control<QPushButton>("pushButtonDeviceInfo")->click();
    const RecordingMessages& messages = TestEnvironment::messages();
    // Two boxes in a fixed order: first the list of failed reads, then the table all the same,
    // with "Unknown" in each of its five rows.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.shown()[0].request.text, deviceSettings);
    EXPECT_EQ(messages.shown()[0].request.informativeText,
              "- Failed to read product name\n- Failed to read manufacturer name\n- Failed to read serial number\n"
              "- Failed to read firmware version\n- Failed to read production date");
    EXPECT_EQ(messages.last().text.count("padding-left:15px\">Unknown</td>"), 5);
}

TEST_F(ProbeSetupForm, DeviceInfoShowsAnInvalidDateAsEmpty)
{
    // Month 13 and day 40 make no date. The read itself succeeds, so the cell stays empty and does
    // not say "Unknown", which stands for a failed read.
    ASSERT_TRUE(kovlink::control::setProbeText(unitSerial, fullProbe, DEF_VARNOK_PARAM_PRODUCTION_DATE, "20251340"));
    open(fullProbe);
    control<QPushButton>("pushButtonDeviceInfo")->click();
    EXPECT_TRUE(TestEnvironment::messages().last().text.contains("Production date:</td><td style=\"padding-left:15px\"></td>"));
}

// --- The check of the load dialog ---------------------------------------------

void writeSettingsFile(const QString& path, const QString& serial, const QString& idAttribute)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL><DEVICE%1><SN>%2</SN>"
                              "<SCALLD>345</SCALLD><SCAULD>1500</SCAULD></DEVICE></OSTREL>\n")
                   .arg(idAttribute, serial)
                   .toUtf8());
}

// What the load dialog shows for one highlighted path: the text of its extra field, whether that
// text is red, and whether Open is available.
struct Highlight {
    QString text;
    bool red = false;
    bool openEnabled = false;
};

Highlight highlight(ExtFileDialog* fileDialog, const QString& path)
{
    // Raises the dialog's own signal instead of selecting in the list, so paths that do not exist
    // can be tried as well.
    emit fileDialog->currentChanged(path);
    Highlight seen;
    seen.text = fileDialog->lineEditText();
    // The extra field is recognised by its text together with a style sheet of its own. If none
    // matches, red stays false.
    for (auto* edit : fileDialog->findChildren<QLineEdit*>())
        if (edit->text() == seen.text && !edit->styleSheet().isEmpty())
            seen.red = edit->styleSheet().contains("red");
    auto* buttons = fileDialog->findChild<QDialogButtonBox*>();
    seen.openEnabled = buttons && buttons->button(QDialogButtonBox::Open)->isEnabled();
    return seen;
}

TEST_F(ProbeSetupForm, TheLoadDialogOpensOnlySettingsFilesOfThisProbe)
{
    const QDir home(TestEnvironment::homeDir());
    // Files with this probe's serial number that differ only in the ID attribute. Without the
    // attribute the field shows "Unknown" and the file can be opened; an empty or blank one is
    // refused with the same text as a file of another probe.
    writeSettingsFile(home.filePath("own.dev"), fullProbeSerial, " SETTINGS-ID=\"Lab 7\"");
    writeSettingsFile(home.filePath("unnamed.dev"), fullProbeSerial, QString());
    writeSettingsFile(home.filePath("empty.dev"), fullProbeSerial, " SETTINGS-ID=\"\"");
    writeSettingsFile(home.filePath("blank.dev"), fullProbeSerial, " SETTINGS-ID=\"  \"");
    writeSettingsFile(home.filePath("other.dev"), "S100-0031", " SETTINGS-ID=\"Lab 7\"");
    // The probe's own file, but with a byte that is no UTF-8 in it.
    writeSettingsFile(home.filePath("latin.dev"), fullProbeSerial, " SETTINGS-ID=\"Lab 7\"");
    {
        // writeSettingsFile() encodes its text as UTF-8 and can't produce a bad byte, so the
        // finished file is patched. A lone 0xe9 announces a longer sequence, but a quotation mark
        // follows, which makes the text invalid.
        QFile file(home.filePath("latin.dev"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        bytes.replace("Lab 7", "Lab \xe9");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    home.mkdir("folder");
    open(fullProbe);

    std::vector<Highlight> seen;
    whenModal<ExtFileDialog>([&](ExtFileDialog* fileDialog) {
        EXPECT_EQ(fileDialog->windowTitle(), "Load the device settings from a file...");
        for (const char* name :
             {"own.dev", "unnamed.dev", "empty.dev", "blank.dev", "other.dev", "latin.dev", "folder", "none.dev"})
            seen.push_back(highlight(fileDialog, home.filePath(name)));
    });
    control<QPushButton>("pushButtonLoadFromFile")->click();

    // The handler fills the list, so this also fails if the dialog never opened, and it keeps the
    // loop below within bounds.
    ASSERT_EQ(seen.size(), 8u);
    const QString different = QStringLiteral("Device with different SN");
    const QString damaged = QStringLiteral("Damaged file: The file holds bytes that are not UTF-8 text.");
    // In the order of the names above. The last two, a folder and a name without a file, show a
    // single blank and leave Open enabled, because there is no content to refuse.
    const Highlight expected[] = {{"Lab 7", false, true},   {"Unknown", false, true}, {different, true, false},
                                  {different, true, false}, {different, true, false}, {damaged, true, false},
                                  {" ", false, true},       {" ", false, true}};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, expected[i].text) << i;
        EXPECT_EQ(seen[i].red, expected[i].red) << i;
        EXPECT_EQ(seen[i].openEnabled, expected[i].openEnabled) << i;
    }
}

} // namespace

namespace {

TEST_F(ProbeSetupForm, ATypedFileNameIsCheckedAndOpenedAsAClickedOne)
{
    const QDir devices(TestEnvironment::homeDir() + "/devices");
    ASSERT_TRUE(devices.mkpath("."));
    // The load dialog starts in this folder, so the bare name typed below is looked up there.
    QSettings().setValue("default_saving_dirs/Devices", devices.path());
    writeSettingsFile(devices.filePath("own.dev"), fullProbeSerial, " SETTINGS-ID=\"Lab 7\"");
    writeSettingsFile(devices.filePath("other.dev"), "S100-0031", " SETTINGS-ID=\"Lab 7\"");
    open(fullProbe);

    whenModal<ExtFileDialog>([&](ExtFileDialog* fileDialog) {
        auto* fileName = fileDialog->findChild<QLineEdit*>("fileNameEdit");
        QLineEdit* settingsId = nullptr;
        // The field for the settings ID is the read-only one, which tells it apart from the field
        // for the file name.
        for (auto* edit : fileDialog->findChildren<QLineEdit*>())
            if (edit->isReadOnly())
                settingsId = edit;
        ASSERT_NE(settingsId, nullptr);
        QPushButton* openButton = fileDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        fileName->setFocus();

        // Another probe's file, by its name: refused as when clicked. The
        // field shows the start of its text, and all of it as its tool tip.
        QTest::keyClicks(fileName, "other.dev");
        EXPECT_EQ(settingsId->text(), "Device with different SN");
        EXPECT_EQ(settingsId->cursorPosition(), 0);
        EXPECT_EQ(settingsId->toolTip(), "Device with different SN");
        EXPECT_FALSE(openButton->isEnabled());
        // Enter must respect the disabled button: the dialog stays open with the refused file's
        // name still in the field.
        QTest::keyClick(fileName, Qt::Key_Return);
        EXPECT_TRUE(fileDialog->isVisible());

        // A name of no file highlights nothing.
        QTest::keyClicks(fileName, "x");
        EXPECT_EQ(settingsId->text(), "");
        EXPECT_FALSE(openButton->isEnabled());

        // The probe's own file, by its whole path: Enter opens it.
        fileName->clear();
        QTest::keyClicks(fileName, devices.filePath("own.dev"));
        EXPECT_EQ(settingsId->text(), "Lab 7");
        EXPECT_TRUE(openButton->isEnabled());
        QTest::keyClick(fileName, Qt::Key_Return);
    });
    control<QPushButton>("pushButtonLoadFromFile")->click();
    // 345 is the SCALLD value in own.dev, while the probe starts at 200. It can only get there if
    // Enter accepted the dialog and the file was loaded into the probe.
    EXPECT_EQ(probeValue(fullProbe, DEF_VARNOK_PARAM_LLD), 345);
}

} // namespace
