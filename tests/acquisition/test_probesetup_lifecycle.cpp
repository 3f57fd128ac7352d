// Keys, closing with and without unsaved settings, Store on Device, the
// dialog's size preferences and the device settings files.
#include "tests/acquisition/probesetupfixture.h"

#include "common/widgets/extfiledialog.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

using ProbeSetupLifecycle = ProbeSetupTest;

// The close test compares this word for word, line breaks included. The scan tests spell the same
// text out again as a summary, so a change of wording in the dialog has to be made in both places.
const QString unsavedQuestion = QStringLiteral(
    "The latest device settings are not yet saved into permanent memory.\n"
    "They will be lost after power to the device is removed.\n\n"
    "Do you want to save them now?");

// The timer is recognised by its 250 ms interval among the dialog's direct children, so timers
// owned by nested widgets are not mistaken for it. If the dialog's interval changes, this number
// must change too, or the search finds nothing.
bool countRateTimerRunning(OstrelProbeSetup* dialog)
{
    for (const QTimer* timer : dialog->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (timer->interval() == 250)
            return timer->isActive();
    // No matching timer gives the same answer as a stopped one.
    return false;
}

// QDialog by default rejects on Escape and lets Return or Enter press the default button, so a
// dialog that stays open has to take these keys itself.
TEST_F(ProbeSetupLifecycle, ReturnEnterAndEscapeDoNotCloseTheDialog)
{
    open(fullProbe);
    // Return and the keypad's Enter are separate key codes in Qt, so both are tried.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dialog.data(), key);
        // This has to be an ASSERT: had the key closed and deleted the dialog, the next line would
        // go through a null pointer.
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible()) << key;
    }
    EXPECT_TRUE(closeDialog());
}

// Builds the dialog by hand so that exec() itself can show it and block. The modality and
// delete-on-close checks come before exec(), because the dialog no longer exists once exec() has
// returned and the deletes are delivered.
TEST_F(ProbeSetupLifecycle, RunsModallyUntilClosedAndThenDeletesItself)
{
    ProbeDevice record;
    ASSERT_TRUE(record.attach(handle, fullProbe));
    dialog = new OstrelProbeSetup(nullptr, QStringLiteral("Port A"));
    dialog->setDeviceSettings(record);
    EXPECT_EQ(dialog->windowTitle(), "Port A");
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    // The click must be queued before exec() blocks; a zero timer fires as soon as the dialog's
    // own event loop turns. With the dialog as context object, the timer is dropped if the dialog
    // goes first.
    QTimer::singleShot(0, dialog.data(), [this] { control<QPushButton>("pushButtonClose")->click(); });
    dialog->exec();
    // Back outside an event loop, a deferred delete would stay pending, so it is delivered by hand
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(ProbeSetupLifecycle, TheCountRateTimerRunsOnlyWithAProbe)
{
    open(fullProbe);
    EXPECT_TRUE(countRateTimerRunning(dialog));
    // Deletes the first dialog directly, without the close path, so that the pointer is free for
    // the second one.
    delete dialog.data();
    openWithoutProbe();
    EXPECT_FALSE(countRateTimerRunning(dialog));
}

TEST_F(ProbeSetupLifecycle, ClosingWithoutChangesAsksNothingAndKeepsThePreferences)
{
    open(fullProbe);
    control<QPushButton>("pushButtonClose")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_EQ(calls("SaveSettings"), 0);
    // Read after the close, because closing is what writes these keys. The test sets neither the
    // channel nor the sweep count, so 128 and 10 are the values the form came up with.
    const QSettings settings;
    EXPECT_TRUE(settings.contains("preferences/probesetup/geometry"));
    EXPECT_EQ(settings.value("preferences/probesetup/pha/numchannels").toInt(), 128);
    EXPECT_EQ(settings.value("preferences/probesetup/pha/numsweeps").toInt(), 10);
    // Only showing or hiding the scan panel keeps its sizes.
    EXPECT_FALSE(settings.contains("preferences/probesetup/width"));
    EXPECT_FALSE(settings.contains("preferences/probesetup/height"));
}

// The round trip needs a close that succeeds, since the geometry is written there, and then a
// second dialog, which reads it while being built.
TEST_F(ProbeSetupLifecycle, TheSavedGeometryIsRestoredAtConstruction)
{
    open(fullProbe);
    dialog->setGeometry(40, 50, 900, 950);
    QCoreApplication::processEvents();
    // The size is read back after the events have run instead of being taken as 900 by 950, so a
    // layout or window system that adjusts the request does not upset the comparison.
    const QSize size = dialog->size();
    EXPECT_TRUE(closeDialog());
    open(fullProbe);
    EXPECT_EQ(dialog->size(), size);
}

// One row for each answer to the unsaved-settings question: the button pressed, then whether the
// dialog closes and whether the probe stores its settings. The name also becomes the test's
// suffix.
struct CloseCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool closes;
    bool stores;
};

// GoogleTest finds this through argument-dependent lookup and prints the row's name in failure
// messages; otherwise it would dump the struct's bytes.
void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins the fixture with the parameter interface, because TEST_P needs a suite class that offers
// GetParam().
class ProbeSetupClose : public ProbeSetupTest, public testing::WithParamInterface<CloseCase> {};

// Moves the lower level from 200 to 345 to make the settings unsaved, then closes with the row's
// answer. The stored value tells the outcomes apart: it becomes 345 after Yes and stays 200 after
// No or Cancel.
TEST_P(ProbeSetupClose, UnsavedSettingsAreAskedAbout)
{
    const CloseCase& c = GetParam();
    open(fullProbe);
    control<QSlider>("horizontalSliderDiscriminatorLLD")->setValue(345);
    // Cleared after the slider change, so the log examined below holds the calls of the close
    // alone.
    kovlink::control::clearCallLog();
    // The answer must be waiting before the close begins, because the question is answered while
    // closeDialog() is still running.
    TestEnvironment::messages().answerNext(c.answer);

    EXPECT_EQ(closeDialog(), c.closes);

    const RecordingMessages& messages = TestEnvironment::messages();
    // Guards the index below. The count is not pinned to one, as the question is just the first
    // message and storing may report its own result after it.
    ASSERT_GE(messages.count(), 1);
    const MessageRequest& question = messages.shown()[0].request;
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.text, "Device settings");
    EXPECT_EQ(question.informativeText, unsavedQuestion);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(calls("SaveSettings"), c.stores ? 1 : 0);
    // Reads the permanent value, not the working one: the slider already changed the working
    // level, and SaveSettings is what carries it over.
    EXPECT_EQ(storedProbeValue(fullProbe, DEF_VARNOK_PARAM_LLD), c.stores ? 345 : 200);
    if (c.stores) {
        // The user ID goes first, then the probe stores its settings.
        const auto log = kovlink::control::callLog();
        // Both searches run on the same local copy of the log, so their iterators can be compared.
        // A missing ID write gives end(), which cannot lie before the save, and the check fails; a
        // missing save was already caught by the call count above.
        const auto id = std::find_if(log.begin(), log.end(), [](const auto& r) {
            return r.function == "SetParam" && r.parameterId == DEF_VARNOK_PARAM_USER_ID;
        });
        const auto save = std::find_if(log.begin(), log.end(), [](const auto& r) { return r.function == "SaveSettings"; });
        EXPECT_LT(id, save);
    }
    // A cancelled close must leave a working dialog: still visible, count-rate timer running, and
    // the settings still marked as unsaved so that the next close asks again.
    if (!c.closes) {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(countRateTimerRunning(dialog));
        EXPECT_TRUE(dialog->hasUnsavedSettings());
    }
}

// The last argument turns the row's name into the test suffix, for example
// Answers/ProbeSetupClose.UnsavedSettingsAreAskedAbout/Yes. GoogleTest requires these suffixes to
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Answers, ProbeSetupClose,
                         testing::Values(CloseCase{"Cancel", QMessageBox::Cancel, false, false},
                                         CloseCase{"No", QMessageBox::No, true, false},
                                         CloseCase{"Yes", QMessageBox::Yes, true, true}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Store on Device with a changed LLD: what the probe keeps, what is said,
// and whether the settings then count as saved (Store disabled, closing
// asks nothing).
struct StoreCase {
    const char* name;
    const char* refusedFunction; // none: every call succeeds
    int refusedParameter;
    QStringList messages;
    int storedLld;
    bool saved;
};

void PrintTo(const StoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProbeSetupStore : public ProbeSetupTest, public testing::WithParamInterface<StoreCase> {};

TEST_P(ProbeSetupStore, StoreOnDevice)
{
    const StoreCase& c = GetParam();
    open(fullProbe);
    control<QSlider>("horizontalSliderDiscriminatorLLD")->setValue(345);
    if (c.refusedFunction)
        refuse(c.refusedFunction, c.refusedParameter);
    control<QPushButton>("pushButtonStoreOnDevice")->click();

    RecordingMessages& messages = TestEnvironment::messages();
    EXPECT_EQ(messages.summaries(), c.messages);
    EXPECT_EQ(messages.last().icon, c.saved ? QMessageBox::Information : QMessageBox::Critical);
    EXPECT_EQ(storedProbeValue(fullProbe, DEF_VARNOK_PARAM_LLD), c.storedLld);
    EXPECT_EQ(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled(), !c.saved);
    EXPECT_EQ(dialog->hasUnsavedSettings(), !c.saved);
    if (c.saved) {
        messages.clear();
        EXPECT_TRUE(closeDialog());
        EXPECT_EQ(messages.count(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProbeSetupStore,
    testing::Values(
        StoreCase{"Stored", nullptr, -1,
                  {"Device settings | Settings successfully saved into permanent memory."}, 345, true},
        StoreCase{"StoreRefused", "SaveSettings", -1, {"Device settings | Failed to save settings."}, 200, false},
        // A failed user ID write does not stop the store.
        StoreCase{"UserIdRefused", "SetParam", DEF_VARNOK_PARAM_USER_ID,
                  {"Device settings | Failed to set User ID.",
                   "Device settings | Settings successfully saved into permanent memory."},
                  345, true}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(ProbeSetupLifecycle, WithoutAProbeStoreAndExportSaySo)
{
    openWithoutProbe();
    // Calls the slots directly, because the store button is disabled without a probe and a click
    // on it would do nothing. The two texts differ by the final full stop.
    dialog->storeOnDevice();
    dialog->exportToFile();
    EXPECT_EQ(TestEnvironment::messages().summaries(),
              (QStringList{"Device settings | Device is not connected.", "Device settings | Device is not connected"}));
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
    EXPECT_TRUE(closeDialog());
}

// --- Device settings files ----------------------------------------------------

class ProbeSetupFiles : public ProbeSetupTest {
protected:
    // Sets up a folder for the device files and names it in the settings before a test opens the
    // dialog; the export dialog then proposes its file there. The base SetUp is called explicitly
    // because GoogleTest does not chain overrides.
    void SetUp() override
    {
        ProbeSetupTest::SetUp();
        devices = QDir(TestEnvironment::homeDir()).filePath("devices");
        QDir().mkpath(devices);
        QSettings().setValue("default_saving_dirs/Devices", devices);
    }

    // Exports through the file dialog, typing name (relative to the devices
    // folder) and the settings ID; returns the file the dialog proposed.
    QString exportAs(const QString& name, const QString& settingsId)
    {
        // Filled by the handler through a reference. That works because the click below returns
        // after the modal dialog has closed, while this local is still alive.
        QString proposed;
        whenModal<ExtFileDialog>([&](ExtFileDialog* fileDialog) {
            // Must be read before selectFile() replaces the proposal. value(0) gives an empty
            // string if nothing is selected, where an index would fail.
            proposed = fileDialog->selectedFiles().value(0);
            fileDialog->selectFile(name);
            fileDialog->setLineEditText(settingsId);
            fileDialog->accept();
        });
        control<QPushButton>("pushButtonExportToFile")->click();
        return proposed;
    }

    // Reads the file from disk afresh. A document without a DEVICE element gives a null element,
    // which the overwrite test uses to see that a file was left alone.
    QDomElement deviceElementOf(const QString& fileName) const
    {
        QFile file(QDir(devices).filePath(fileName));
        // An ASSERT cannot be used here, since it returns without a value and this function has to
        // return an element.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
        QDomDocument document;
        document.setContent(&file);
        return document.documentElement().firstChildElement("DEVICE");
    }

    // Loads through the file dialog: the path is highlighted, then opened.
    void loadFrom(const QString& path)
    {
        whenModal<ExtFileDialog>([path](ExtFileDialog* fileDialog) {
            fileDialog->selectFile(path);
            // Emitted by hand so that whatever listens for the highlighted file sees this path
            // before the dialog is accepted.
            emit fileDialog->currentChanged(path);
            fileDialog->accept();
        });
        control<QPushButton>("pushButtonLoadFromFile")->click();
    }

    // Set in SetUp; the tests resolve their file names against it.
    QString devices;
};

// Uses its own handler instead of exportAs() because it also looks at the title, filters, mode and
// line edit, which can be read only while the file dialog is open.
TEST_F(ProbeSetupFiles, ExportProposesTheProbesFileAndWritesTheSettingsId)
{
    open(fullProbe);
    QString title;
    QStringList filters;
    bool lineEditShown = false;
    whenModal<ExtFileDialog>([&](ExtFileDialog* fileDialog) {
        title = fileDialog->windowTitle();
        filters = fileDialog->nameFilters();
        lineEditShown = fileDialog->isLineEditVisible();
        EXPECT_EQ(fileDialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(QFileInfo(fileDialog->selectedFiles().value(0)).absoluteFilePath(),
                  QDir(devices).filePath("device-settings_SV2-0701.dev"));
        // The typed suffix is replaced, not added to: probe.txt is written as probe.dev, and no
        // probe.txt appears.
        fileDialog->selectFile("probe.txt");
        // The blanks at both ends are trimmed, so the attribute reads "Lab 7".
        fileDialog->setLineEditText("  Lab 7 ");
        fileDialog->accept();
    });
    control<QPushButton>("pushButtonExportToFile")->click();

    EXPECT_EQ(title, "Export the device settings into a file...");
    EXPECT_EQ(filters, QStringList{"Device settings format (*.dev)"});
    EXPECT_TRUE(lineEditShown);
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(devices).filePath("probe.txt")));
    const QDomElement device = deviceElementOf("probe.dev");
    EXPECT_EQ(device.attribute("SETTINGS-ID"), "Lab 7");
    EXPECT_EQ(device.firstChildElement("SN").text(), fullProbeSerial);
    // Compared as a number, so the test does not depend on whether the file says 200 or 200.0.
    EXPECT_EQ(device.firstChildElement("SCALLD").text().toDouble(), 200.0);
    // Exporting writes to disk alone and must not make the settings count as changed.
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
}

// Three blanks trim down to nothing, so they are treated like an empty ID and the attribute is
// left out altogether. The names here carry no suffix, which shows that .dev is appended.
TEST_F(ProbeSetupFiles, AnEmptyOrBlankSettingsIdWritesNoAttribute)
{
    open(fullProbe);
    exportAs("empty", "");
    exportAs("blank", "   ");
    for (const char* name : {"empty.dev", "blank.dev"})
        EXPECT_FALSE(deviceElementOf(name).hasAttribute("SETTINGS-ID")) << name;
}

TEST_F(ProbeSetupFiles, ExportNamesFollowTheSerialNumberSafely)
{
    open(fullProbe);
    // The serial number changes after the dialog was opened, and the proposed name still follows
    // it. When it is empty, the underscore that would join it is dropped as well.
    ASSERT_TRUE(kovlink::control::setProbeText(unitSerial, fullProbe, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER, ""));
    EXPECT_EQ(QFileInfo(exportAs("a", "")).fileName(), "device-settings.dev");
    ASSERT_TRUE(kovlink::control::setProbeText(unitSerial, fullProbe, DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER,
                                               "../up/x:1"));
    const QFileInfo proposed(exportAs("b", ""));
    // Slashes and the colon become underscores while dots stay, so "../up/x:1" turns into
    // ".._up_x_1" and the serial number cannot lead the file out of the folder.
    EXPECT_EQ(proposed.fileName(), "device-settings_.._up_x_1.dev");
    EXPECT_EQ(proposed.absolutePath(), QDir(devices).absolutePath());
}

TEST_F(ProbeSetupFiles, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    open(fullProbe);
    const QString path = QDir(devices).filePath("probe.dev");
    {
        // The inner block closes the file, so its content is on disk before the export looks at
        // it. It has a root but no DEVICE element, which makes an overwrite easy to detect.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL/>\n");
    }
    // No answer is queued here, so the question does not come back with Yes and the old file has
    // to survive.
    exportAs("probe.dev", "first");
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    EXPECT_EQ(TestEnvironment::messages().last().text, "File already exists");
    EXPECT_EQ(TestEnvironment::messages().last().informativeText, "Overwrite this file?\n" + path);
    EXPECT_TRUE(deviceElementOf("probe.dev").isNull());

    TestEnvironment::messages().answerNext(QMessageBox::Yes);
    exportAs("probe.dev", "second");
    EXPECT_EQ(deviceElementOf("probe.dev").attribute("SETTINGS-ID"), "second");
}

TEST_F(ProbeSetupFiles, AFailedExportIsReported)
{
    open(fullProbe);
    // A folder where the file should go cannot be written as a file.
    QDir(devices).mkdir("taken.dev");
    // The folder already exists under that name, so the overwrite question comes first and needs a
    // Yes to reach the write that fails. That makes two messages: the question and the error.
    TestEnvironment::messages().answerNext(QMessageBox::Yes);
    exportAs("taken", "");
    const RecordingMessages& messages = TestEnvironment::messages();
    ASSERT_EQ(messages.count(), 2) << messages.summaries().join('\n').toStdString();
    EXPECT_EQ(messages.last().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.last().text, "Saving device settings");
    EXPECT_TRUE(messages.last().informativeText.contains("taken.dev"));
    EXPECT_EQ(messages.shown().back().parentObjectName, "OstrelProbeSetup");
}

// Writes a complete file, INTMODE included, so loading it reports no gaps. The ASSERT leaves this
// helper alone; the calling test would go on.
void writeSettingsFile(const QString& path, const char* serial, int lld)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL><DEVICE SETTINGS-ID=\"x\">"
                              "<PRODUCTNAME>Sidral-VR 2</PRODUCTNAME><SN>%1</SN><NAME>Probe A</NAME>"
                              "<HVVALUE>1000</HVVALUE><COARSEGAIN>1</COARSEGAIN><FINEGAIN>2048</FINEGAIN>"
                              "<SCALLD>%2</SCALLD><SCAULD>1500</SCAULD><INTMODE>0</INTMODE></DEVICE></OSTREL>\n")
                   .arg(QLatin1String(serial))
                   .arg(lld)
                   .toUtf8());
}

// Checks both ends of a load: the probe holds 345 and 1500, and the slider shows the level read
// back. The store button is enabled because the new values are not yet in permanent memory.
TEST_F(ProbeSetupFiles, LoadingAppliesTheFileAndRereadsTheForm)
{
    const QString path = QDir(devices).filePath("own.dev");
    writeSettingsFile(path, fullProbeSerial, 345);
    open(fullProbe);
    loadFrom(path);
    EXPECT_EQ(TestEnvironment::messages().count(), 0) << TestEnvironment::messages().summaries().join('\n').toStdString();
    EXPECT_EQ(probeValue(fullProbe, DEF_VARNOK_PARAM_LLD), 345);
    EXPECT_EQ(probeValue(fullProbe, DEF_VARNOK_PARAM_ULD), 1500);
    EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorLLD")->value(), 345);
    EXPECT_TRUE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
}

TEST_F(ProbeSetupFiles, WithTheScanPanelShownALoadSetsTheLevelsThePanelRestores)
{
    const QString path = QDir(devices).filePath("own.dev");
    writeSettingsFile(path, fullProbeSerial, 345);
    open(fullProbe);
    control<QCheckBox>("checkBoxPHA")->setChecked(true);
    loadFrom(path);
    // Cleared after the load, so the writes compared below are those made by hiding the panel:
    // both levels from the file, then its integral mode.
    kovlink::control::clearCallLog();
    control<QCheckBox>("checkBoxPHA")->setChecked(false);
    EXPECT_EQ(probeWrites(), (std::vector<std::pair<int, int>>{
                                 {DEF_VARNOK_PARAM_LLD, 345}, {DEF_VARNOK_PARAM_ULD, 1500},
                                 {DEF_VARNOK_PARAM_INTEGRAL_MODE, 0}}));
}

// The path does not exist, so no level is written. The form is read again all the same, and the
// settings count as unsaved even though nothing was applied.
TEST_F(ProbeSetupFiles, ALoadThatAppliesNothingStillMarksTheSettingsUnsaved)
{
    open(fullProbe);
    loadFrom(QDir(devices).filePath("none.dev"));
    EXPECT_EQ(TestEnvironment::messages().summaries(),
              QStringList{"Loading device settings | This is not a Ostrel device file..."});
    EXPECT_EQ(TestEnvironment::messages().shown().back().parentObjectName, "OstrelProbeSetup");
    EXPECT_EQ(calls("SetParam", DEF_VARNOK_PARAM_LLD), 0);
    EXPECT_GT(calls("GetParam", DEF_VARNOK_PARAM_LLD), 0);
    EXPECT_TRUE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
}

// A file that became another probe's after it was chosen: the question and
// then the box of what the file lacks, both over the dialog; without a Yes
// nothing is applied.
TEST_F(ProbeSetupFiles, AFileOfAnotherProbeIsAskedAboutThenItsGapsAreShown)
{
    const QString path = QDir(devices).filePath("lab.dev");
    // Leaves out INTMODE on purpose, which is the gap reported later as "- Integral Mode". The
    // file is closed when the lambda ends, so the next reader sees the full content.
    const auto writeLab = [&](const char* serial) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL><DEVICE><SN>") + serial
                   + "</SN><NAME>Probe A</NAME><HVVALUE>1000</HVVALUE><COARSEGAIN>1</COARSEGAIN>"
                     "<FINEGAIN>2048</FINEGAIN><SCALLD>345</SCALLD><SCAULD>1500</SCAULD></DEVICE></OSTREL>\n");
    };
    const auto loadChanged = [&] {
        writeLab(fullProbeSerial);
        whenModal<ExtFileDialog>([&](ExtFileDialog* fileDialog) {
            fileDialog->selectFile(path);
            emit fileDialog->currentChanged(path);
            // Rewritten between highlighting and accepting: the file carries this probe's serial
            // number when it is chosen and another one when it is loaded.
            writeLab("S100-0031");
            fileDialog->accept();
        });
        control<QPushButton>("pushButtonLoadFromFile")->click();
    };
    open(fullProbe);
    RecordingMessages& messages = TestEnvironment::messages();
    const QString question =
        "Loading device settings | This file is from a different device...\n\nDo you want to import anyway?";

    // The first round has no queued answer, so the question does not return Yes, the gaps box is
    // not shown and no level is written. The second round queues Yes and gets both boxes in order.
    loadChanged();
    EXPECT_EQ(messages.summaries(), QStringList{question});
    EXPECT_EQ(calls("SetParam", DEF_VARNOK_PARAM_LLD), 0);

    messages.clear();
    messages.answerNext(QMessageBox::Yes);
    loadChanged();
    EXPECT_EQ(messages.summaries(),
              (QStringList{question, "Loading device settings | Some configuration data is missing from this file...\n"
                                     "- Integral Mode"}));
    for (const auto& shown : messages.shown())
        EXPECT_EQ(shown.parentObjectName, "OstrelProbeSetup");
    EXPECT_EQ(probeValue(fullProbe, DEF_VARNOK_PARAM_LLD), 345);
    EXPECT_EQ(control<QSlider>("horizontalSliderDiscriminatorLLD")->value(), 345);
}

// Unlike a load that fails, a cancelled one does not even read the form again, so the store button
// stays disabled.
TEST_F(ProbeSetupFiles, ACancelledLoadChangesNothing)
{
    open(fullProbe);
    whenModal<ExtFileDialog>([](ExtFileDialog* fileDialog) { fileDialog->reject(); });
    control<QPushButton>("pushButtonLoadFromFile")->click();
    EXPECT_EQ(calls("GetParam", DEF_VARNOK_PARAM_LLD), 0);
    EXPECT_FALSE(control<QPushButton>("pushButtonStoreOnDevice")->isEnabled());
}

} // namespace
