/*
 * Exercises the panel of one probe port against a simulated unit: its title, state display,
 * commands, dialogs and menu of configuration files. The fixture opens the unit and borrows the
 * panel from it; the tests drive that panel by direct calls, triggered actions or emitted signals,
 * then read back its child widgets, its fields, the recorded message boxes or the simulation
 * itself. Commands become usable with the connected state, so tests that trigger one call
 * refreshProbeInfo() first. Faults, answers and handlers for modal dialogs must be in place before
 * the call that meets them.
 */
#include "tests/support/acquisitiontest.h"

#include "acquisition/ostrelprobesetup.h"
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/mygroupbox.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "common/ostrelcalibration.h"
#include "common/widgets/mymenu.h"
#include "kovlink/kovlink.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"
#include "tests/support/widgetlookup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace {

// A unit "1701" with a probe "P1-9" (user ID "X1") on port 1, opened and
// powered; the panel of port 1 is the one under test.
class ProbeWidget : public AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        SimulatedUnit configuration{"1701", "master", true};
        configuration.probes = {{1, "P1-9", "", R"({"userId": "X1"})"}};
        loadUnits({configuration});
        // A fatal assertion inside a helper returns from that helper alone. The wrapper ends
        // SetUp() too, so the next line does not reach into a unit that failed to open.
        ASSERT_NO_FATAL_FAILURE(openOnlyUnit(unit));
        probe = unit->probes[1];
    }

    // Title and subtitle are two texts of one group box: the port letter goes into the first, the
    // user ID into the second.
    QString title() const { return probe->findChild<myGroupBox*>()->title(); }
    QString subtitle() const { return probe->findChild<myGroupBox*>()->subtitle(); }
    QString statusText() const { return statusLabel()->text(); }
    // isHidden() asks whether the label itself was hidden. isVisible() would not do, as it is also
    // false while a parent window is not on screen. The parent check drops labels nested deeper in
    // the panel.
    QLabel* statusLabel() const
    {
        // The status label is the one visible label of the panel's first row.
        for (QLabel* label : probe->findChildren<QLabel*>())
            if (!label->isHidden() && label->parentWidget() == probe->findChild<myGroupBox*>())
                return label;
        // The ASSERT macros need a function returning void, so the failure is recorded without
        // leaving the function.
        ADD_FAILURE() << "no status label";
        return nullptr;
    }
    QAction* action(const QString& text) const { return findActionIn(probe, text); }
    QToolButton* configurationsButton() const { return findToolButton(probe, "&Configurations "); }
    // One disabled command is enough for false, so a false result does not prove that all three
    // are off; the test of the new panel checks them one by one.
    bool commandsEnabled() const
    {
        return action("S&et")->isEnabled() && action("&Calibration")->isEnabled()
            && configurationsButton()->isEnabled();
    }

    std::unique_ptr<OstrelWidget> unit;
    // Borrowed from the unit, which owns it: not to be deleted here, nor used once the unit is
    // gone.
    OstrelProbeWidget* probe = nullptr;
};

TEST_F(ProbeWidget, NewPanelShowsItsPortLetterWithoutState)
{
    // Letters count from A at port 0, so port 1 is B. The unit is open, but the panel has not been
    // identified yet, hence the unknown state.
    EXPECT_EQ(title(), "Port B");
    EXPECT_EQ(subtitle(), "");
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(probe->state, OstrelProbeWidget::unknownState);
    EXPECT_FALSE(action("S&et")->isEnabled());
    EXPECT_FALSE(action("&Calibration")->isEnabled());
    EXPECT_FALSE(configurationsButton()->isEnabled());
    // Unlike the three device commands, the full view does not depend on a connected probe.
    EXPECT_TRUE(action("&Full view")->isEnabled());
    EXPECT_TRUE(action("&Full view")->isCheckable());
    EXPECT_EQ(action("S&et")->toolTip(), "Sets the parameters for the device");
    EXPECT_EQ(configurationsButton()->toolTip(), "Set device settings from configuration file");
    EXPECT_EQ(configurationsButton()->popupMode(), QToolButton::InstantPopup);
}

// The first two arguments of setProbeInfo() stay the same throughout, so differences between the
// rows come from the state alone.
TEST_F(ProbeWidget, StatesShowTheirWordsAndColours)
{
    struct Case {
        int state;
        const char* label;
        const char* style;
        bool commands;
    };
    const char* const red = "QLabel { color: red; background-color: #FFCCCC; }";
    // Plain numbers pin the values behind the state names. States 0 and 1 leave the label empty
    // although stateText() has words for them, 2 and 3 share the red style, and 4 alone enables
    // the commands. The last row, 7, stands for a number without a meaning and must fall back to
    // the neutral look.
    const Case cases[] = {
        {0, "", "QLabel { color: black; }", false},
        {1, "", "QLabel { color: black; }", false},
        {2, " Power OFF ", red, false},
        {3, " Not connected ", red, false},
        {4, " Connected ", "QLabel { color: green; background-color: #CCFFCC; }", true},
        {7, "", "QLabel { color: black; }", false},
    };
    for (const Case& c : cases) {
        probe->setProbeInfo("", "S", c.state);
        EXPECT_EQ(statusText(), c.label) << c.state;
        EXPECT_EQ(statusLabel()->styleSheet(), c.style) << c.state;
        EXPECT_EQ(commandsEnabled(), c.commands) << c.state;
    }
    // Both sides of the valid range are tried, a negative number and one too large, so the lookup
    // may not index a table unchecked.
    EXPECT_EQ(OstrelProbeWidget::stateText(-1), "Unknown");
    EXPECT_EQ(OstrelProbeWidget::stateText(7), "Unknown");
    EXPECT_EQ(OstrelProbeWidget::stateText(0), "Read Failed");
    EXPECT_EQ(OstrelProbeWidget::stateText(1), "Power ON");
}

TEST_F(ProbeWidget, IdentificationReadsSerialAndUserId)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    EXPECT_EQ(probe->state, OstrelProbeWidget::connectedState);
    EXPECT_EQ(probe->serialNumber, "P1-9");
    // The colon and space appear only together with a user ID; without one the title is the bare
    // "Port B".
    EXPECT_EQ(title(), "Port B: ");
    EXPECT_EQ(subtitle(), "X1");
    EXPECT_TRUE(commandsEnabled());

    // On a slave unit the letters run six further.
    probe->setPortInfo(1, true, "X1", "P1-9", OstrelProbeWidget::connectedState);
    // Port 1 is B on a master; six letters further gives index 7, which is H.
    EXPECT_EQ(title(), "Port H: ");

    // An empty port: the serial number cannot be read.
    ASSERT_TRUE(unit->probes[4]->refreshProbeInfo());
    // The call succeeded for the empty port as well: its result does not tell whether a probe is
    // there, the state does.
    EXPECT_EQ(unit->probes[4]->state, OstrelProbeWidget::notConnectedState);
}

TEST_F(ProbeWidget, DeviceTextsAreUtf8AndBoundedByTheirFields)
{
    // A serial number that fills its whole 64-byte field, without a zero
    // byte, and a user ID with characters beyond Latin-1.
    const std::string serial = "S" + std::string(62, '7') + "Z";
    ASSERT_TRUE(kovlink::control::setProbeText("1701", 1, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, serial));
    ASSERT_TRUE(kovlink::control::setProbeText("1701", 1, DEF_VARNOK_PARAM_USER_ID, "Zähler-Ω"));
    ASSERT_TRUE(probe->refreshProbeInfo());
    EXPECT_EQ(probe->serialNumber, QString::fromStdString(serial));
    EXPECT_EQ(subtitle(), QString::fromUtf8("Zähler-Ω"));

    // A shorter text follows the full field, so remains of the old serial number would show up.
    // The umlaut takes two bytes in UTF-8 and would turn into two characters if read as Latin-1.
    ASSERT_TRUE(kovlink::control::setProbeText("1701", 1, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, "Süd-7"));
    ASSERT_TRUE(probe->refreshProbeInfo());
    EXPECT_EQ(probe->serialNumber, QString::fromUtf8("Süd-7"));
}

TEST_F(ProbeWidget, FailuresOfIdentification)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    // A port that cannot be selected changes nothing.
    refuse("SetParam", DEF_VARNOK_PARAM_PORT);
    // False is reserved here for a port that could not be selected; the state from the earlier
    // identification stays on display.
    EXPECT_FALSE(probe->refreshProbeInfo());
    EXPECT_EQ(statusText(), " Connected ");
    // Without this the port would still be refused and the next part would never get as far as the
    // user ID.
    kovlink::control::clearFaults();

    // An unreadable user ID leaves the probe connected without one.
    refuse("GetParam", DEF_VARNOK_PARAM_USER_ID);
    ASSERT_TRUE(probe->refreshProbeInfo());
    EXPECT_EQ(probe->state, OstrelProbeWidget::connectedState);
    EXPECT_EQ(title(), "Port B");
    EXPECT_EQ(subtitle(), "");
    // Neither failure opens a message box; the caller learns of them from the result and the
    // panel.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ProbeWidget, ProbeSetupTitleAndUserIdChanges)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    std::vector<bool> timerRequests;
    QObject::connect(probe, &OstrelProbeWidget::setTimerOnMW, [&](bool on) { timerRequests.push_back(on); });
    QStringList titles;
    // Registered before the action is triggered, because the modal dialog keeps trigger() from
    // returning until it is closed. Emitting updateProbeID stands for the user changing the ID in
    // the dialog.
    whenModal<OstrelProbeSetup>([&](OstrelProbeSetup* dialog) {
        titles << dialog->windowTitle();
        emit dialog->updateProbeID("");
        titles << title();
        emit dialog->updateProbeID("Lab 2");
        titles << title();
        emit dialog->updateProbeID("Lab 3");
        titles << title() + "|" + subtitle();
    });
    action("S&et")->trigger();
    // The first entry is the dialog's own title, the others are the panel's after each change: an
    // empty ID drops the colon, a new one brings it back, and a second one replaces the first.
    EXPECT_EQ(titles, (QStringList{"Port B", "Port B", "Port B: ", "Port B: |Lab 3"}));
    // The timer is requested off once before the dialog and on once after it, not around each
    // change of the ID.
    EXPECT_EQ(timerRequests, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe->serialNumber, "P1-9");
}

TEST_F(ProbeWidget, ProbeSetupOnAPortThatCannotBeSelected)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    // Refused only after the identification, which has to select the port itself.
    refuse("SetParam", DEF_VARNOK_PARAM_PORT);
    std::vector<bool> timerRequests;
    QObject::connect(probe, &OstrelProbeWidget::setTimerOnMW, [&](bool on) { timerRequests.push_back(on); });
    action("S&et")->trigger();
    EXPECT_EQ(boxes(), QStringList{"Open device | Device could not be opened..."});
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Critical);
    // The timer comes back on even though no setup took place; otherwise a failed attempt would
    // leave it stopped.
    EXPECT_EQ(timerRequests, (std::vector<bool>{false, true}));
}

// The attribute fills the first placeholder and the serial number the second, the reverse of the
// parameter order. An empty attribute still gives well-formed XML. The file is closed when the
// function returns, so a reader finds it complete.
void writeDeviceFile(const QString& path, const QString& serial, const QString& idAttribute)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL><DEVICE %1><SN>%2</SN></DEVICE></OSTREL>\n")
                   .arg(idAttribute, serial)
                   .toUtf8());
}

// Emitting aboutToShow makes the panel rebuild the menu without popping it up.
QStringList menuEntries(myMenu* menu)
{
    emit menu->aboutToShow();
    QStringList entries;
    for (const QAction* entry : menu->actions())
        entries << entry->text() + "|" + entry->toolTip() + "|" + (entry->isEnabled() ? "on" : "off");
    return entries;
}

TEST_F(ProbeWidget, ConfigurationsMenuListsTheFilesOfThisProbe)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    myMenu* menu = probe->findChild<myMenu*>();
    ASSERT_TRUE(menu);
    // No Devices folder yet.
    EXPECT_EQ(menuEntries(menu), QStringList{"None|None|off"});

    const QString folder = TestEnvironment::homeDir() + "/devices";
    QDir().mkpath(folder);
    QSettings().setValue("default_saving_dirs/Devices", folder);
    // Each file tests one rule: another serial number, an empty ID and a foreign extension keep a
    // file out, while a missing ID attribute lists it as "Unknown". The entries follow the file
    // names, not the IDs, or "Lab" would come first.
    writeDeviceFile(folder + "/b-other.dev", "P9-9", "SETTINGS-ID=\"Other\"");
    writeDeviceFile(folder + "/c-lab.dev", "P1-9", "SETTINGS-ID=\"Lab\"");
    writeDeviceFile(folder + "/A-unnamed.dev", "P1-9", "");
    writeDeviceFile(folder + "/d-empty.dev", "P1-9", "SETTINGS-ID=\"\"");
    writeDeviceFile(folder + "/e-lab.txt", "P1-9", "SETTINGS-ID=\"Text\"");
    EXPECT_EQ(menuEntries(menu), (QStringList{"Unknown|A-unnamed.dev|on", "Lab|c-lab.dev|on"}));
    // Rebuilt at every showing.
    QFile::remove(folder + "/A-unnamed.dev");
    EXPECT_EQ(menuEntries(menu), QStringList{"Lab|c-lab.dev|on"});
    // A file name that looks like markup is shown as plain text.
    writeDeviceFile(folder + "/<i>x.dev", "P1-9", "SETTINGS-ID=\"Bold\"");
    emit menu->aboutToShow();
    // "<" sorts before the letters, so the new file is the first entry, ahead of c-lab.dev.
    const QString toolTip = menu->actions().value(0)->toolTip();
    EXPECT_EQ(toolTip, Qt::convertFromPlainText("<i>x.dev"));
    // Rendering the tooltip as rich text, the way Qt would show it, must give back the literal
    // file name.
    QTextDocument shown;
    shown.setHtml(toolTip);
    EXPECT_EQ(shown.toPlainText(), "<i>x.dev");
}

TEST_F(ProbeWidget, ChosenConfigurationIsLoadedIntoTheProbe)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    const QString folder = TestEnvironment::homeDir() + "/devices";
    QDir().mkpath(folder);
    QSettings().setValue("default_saving_dirs/Devices", folder);
    QFile file(folder + "/lab.dev");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Holds every setting the loader asks for, so no box about missing data interrupts the
    // loading.
    file.write("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL><DEVICE SETTINGS-ID=\"Lab\"><SN>P1-9</SN>"
               "<NAME>X1</NAME><HVVALUE>750</HVVALUE><COARSEGAIN>2</COARSEGAIN><FINEGAIN>100</FINEGAIN>"
               "<SCALLD>120</SCALLD><SCAULD>1900</SCAULD><INTMODE>0</INTMODE></DEVICE></OSTREL>\n");
    // The text may still sit in the buffer; it has to be on disk before the menu reads the folder.
    file.close();
    myMenu* menu = probe->findChild<myMenu*>();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    std::vector<bool> timerRequests;
    QObject::connect(probe, &OstrelProbeWidget::setTimerOnMW, [&](bool on) { timerRequests.push_back(on); });
    menu->actions()[0]->trigger();
    std::int32_t lld = 0;
    // Asks the simulated unit rather than the panel, which proves that the threshold of 120
    // arrived in the device.
    ASSERT_TRUE(kovlink::control::probeValue("1701", 1, DEF_VARNOK_PARAM_LLD, &lld));
    EXPECT_EQ(lld, 120);
    EXPECT_EQ(timerRequests, (std::vector<bool>{false, true}));
}

// A chosen file that lacks settings, or that became another probe's since
// the menu was shown: the question and the boxes come over the panel.
TEST_F(ProbeWidget, ProblemsOfAChosenConfigurationAreShownOverThePanel)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    const QString folder = TestEnvironment::homeDir() + "/devices";
    QDir().mkpath(folder);
    QSettings().setValue("default_saving_dirs/Devices", folder);
    // Overwrites the same file on each call, so its serial number can change behind a menu that
    // was already built.
    const auto writeLab = [&](const char* serial) {
        QFile file(folder + "/lab.dev");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL><DEVICE SETTINGS-ID=\"Lab\"><SN>")
                   + serial + "</SN><NAME>X1</NAME><SCALLD>120</SCALLD></DEVICE></OSTREL>\n");
    };
    writeLab("P1-9");
    myMenu* menu = probe->findChild<myMenu*>();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    // The file carries only the name and the lower threshold, so the other five settings are
    // listed.
    const QString gaps = "Loading device settings | Some configuration data is missing from this file...\n"
                         "- High Voltage\n- Coarse Gain\n- Fine Gain\n- ULD\n- Integral Mode";
    menu->actions()[0]->trigger();
    EXPECT_EQ(boxes(), QStringList{gaps});

    // The menu is not shown again, so its entry still stands for the file as it was. The serial
    // number must therefore be checked once more on loading.
    writeLab("P9-9");
    TestEnvironment::messages().clear();
    TestEnvironment::messages().answerNext(QMessageBox::Yes);
    menu->actions()[0]->trigger();
    // Answering Yes continues with the same incomplete file, which is why the box about the gaps
    // follows the question.
    EXPECT_EQ(boxes(), (QStringList{"Loading device settings | This file is from a different device...\n\n"
                                    "Do you want to import anyway?",
                                    gaps}));
    for (const auto& shown : TestEnvironment::messages().shown())
        EXPECT_EQ(shown.parentObjectName, "OstrelProbeWidget");
}

TEST_F(ProbeWidget, EveryCalibrationApplyStartsANewSpectraFileFirst)
{
    ASSERT_TRUE(probe->refreshProbeInfo());
    QStringList events;
    QObject::connect(probe, &OstrelProbeWidget::updateCalibrationToAll,
                     [&](double intercept, double slope) { events << QStringLiteral("all %1 %2").arg(intercept).arg(slope); });
    QObject::connect(unit.get(), &OstrelWidget::createNewSpectrumFile, [&] { events << "unit new file"; });
    whenModal<OstrelCalibration>([&](OstrelCalibration* dialog) {
        // The flag decides who gets the calibration: with false no signal to all probes goes out,
        // with true it does.
        emit dialog->updateCalibration(1.5, 2.0, false);
        emit dialog->updateCalibration(0.5, 3.0, true);
    });
    action("&Calibration")->trigger();
    // Each apply asks for a new file, and for the second one that request precedes the calibration
    // sent to all probes. The value 3.0 is printed as "3".
    EXPECT_EQ(events, (QStringList{"unit new file", "unit new file", "all 0.5 3"}));
}

} // namespace
