// Saving analysis documents from the main window: the Save and Save as
// flows, what each file name writes, failed saves, the start date written,
// and closing unsaved documents.
#include "analysis/documentfile.h"
#include "analysis/plot/analyzersettings.h"
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "tests/support/analyzerwindowtest.h"
#include "tests/support/manualwallclock.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/restrictedpermissions.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFileDialog>

namespace {

using namespace SpectraFiles;

class AnalyzerSave : public AnalyzerWindowTest {
protected:
    // The STARTDATE text of a document file.
    static QString startDateOf(const QString& path)
    {
        QDomDocument file;
        file.setContent(fileBytes(path));
        return file.documentElement().firstChildElement("STARTDATE").text();
    }
    static QString textOf(const OstrelanalyzerWidget* document)
    {
        QString text;
        for (std::size_t i = 0; i < document->plot->channels.size(); ++i)
            text += QStringLiteral("%1 %2\n").arg(document->plot->channels[i]).arg(document->plot->counts[i]);
        return text;
    }
};

// What Save as writes for the name typed: the suffix decides, in any case;
// a name with another suffix is a document file with ".ostrel" appended.
TEST_F(AnalyzerSave, TheSuffixOfTheNameDecidesWhatIsWrittenInAnyCase)
{
    struct Case {
        const char* typed;
        const char* written;
        bool documentFile;
    };
    const Case cases[] = {
        {"a.ostrel", "a.ostrel", true}, {"a.OSTREL", "a.OSTREL", true}, {"a.txt", "a.txt", false},
        {"a.TXT", "a.TXT", false},      {"a.1.5mm", "a.1.5mm.ostrel", true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TestEnvironment::messages().clear();
        const QString dir = homeFolder(QStringLiteral("case%1").arg(index++));
        OstrelanalyzerWidget* document = measuredDocument("Ostrel-U1_Sidral-P1");
        activate(document);
        const QString written = QDir(dir).filePath(c.written);

        answerFileDialog(QDir(dir).filePath(c.typed));
        action("&Save as")->trigger();

        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList(c.written));
        EXPECT_TRUE(TestEnvironment::messages().summaries().isEmpty()) << TestEnvironment::messages().summaries().join("\n").toStdString();
        if (c.documentFile) {
            const DocumentFileLoad file = readDocumentFile(written);
            ASSERT_TRUE(file.loaded()) << file.problem.toStdString();
            EXPECT_EQ(file.content.section.counts, document->plot->counts);
            EXPECT_TRUE(document->isSaved());
            EXPECT_EQ(document->currentFile(), written);
            EXPECT_EQ(document->windowTitle(), c.written);
        } else {
            EXPECT_EQ(QString::fromLatin1(fileBytes(written)), textOf(document));
            // An export saves nothing of the document; it carries the export's
            // name, marked as unsaved.
            EXPECT_FALSE(document->isSaved());
            EXPECT_EQ(document->currentFile(), written);
            EXPECT_EQ(document->windowTitle(), QString(c.written) + " *");
        }
        EXPECT_EQ(AnalyzerSettings::programSaveDir.read(), dir);
    }
}

TEST_F(AnalyzerSave, AFailedSaveNamesTheFileAndTheReasonAndKeepsTheOldFileAndTheMark)
{
    const QString dir = homeFolder("locked");
    const QString path = QDir(dir).filePath("a.ostrel");
    OstrelanalyzerWidget* document = measuredDocument("a");
    ASSERT_TRUE(saveAs(document, path));
    const QByteArray before = fileBytes(path);
    document->applyCalibration(1.0, 2.0);
    ASSERT_FALSE(document->isSaved());
    activate(document);
    ASSERT_TRUE(action("&Save")->isEnabled());

    {
        const RestrictedPermissions locked(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Save writes a document-file name without a dialog.
        action("&Save")->trigger();
        // A text export and Save as into the same folder under a new name.
        answerFileDialog(QDir(dir).filePath("c.txt"));
        action("&Save as")->trigger();
        answerFileDialog(QDir(dir).filePath("b.ostrel"));
        action("&Save as")->trigger();
    }

    ASSERT_EQ(TestEnvironment::messages().count(), 3) << TestEnvironment::messages().summaries().join("\n").toStdString();
    const QString names[] = {path, QDir(dir).filePath("c.txt"), QDir(dir).filePath("b.ostrel")};
    for (int i = 0; i < 3; ++i) {
        const MessageRequest& box = TestEnvironment::messages().shown()[static_cast<std::size_t>(i)].request;
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(names[i]))) << box.text.toStdString();
        EXPECT_FALSE(box.informativeText.isEmpty());
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList("a.ostrel"));
    EXPECT_FALSE(document->isSaved());
    EXPECT_EQ(document->windowTitle(), "b.ostrel *");
    EXPECT_TRUE(action("&Save")->isEnabled());
    EXPECT_EQ(AnalyzerSettings::programSaveDir.read(), dir); // from the first, successful save
}

TEST_F(AnalyzerSave, AnEmptyNameWritesNothingAndSaysSo)
{
    OstrelanalyzerWidget* document = measuredDocument("a");
    EXPECT_FALSE(document->saveToFile(QString()));
    ASSERT_EQ(TestEnvironment::messages().count(), 1);
    EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Critical);
    EXPECT_FALSE(document->isSaved());
    EXPECT_TRUE(QDir(homePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// An imported document carries a bare name made from the file's content: its
// Save opens the dialog, which proposes that name as a document file in the
// working folder, reduced to what a file name may hold.
TEST_F(AnalyzerSave, SaveOnAnImportedDocumentOpensTheDialogWithItsNameAsADocumentFile)
{
    const QByteArray device = "            <DEVICE><SN>P1</SN><NAME>../Lab:1/x</NAME></DEVICE>\n";
    window->importSpectraFile(writeHomeFile("run.vetra", oneProbe(device + spectrum(steps(0, 50)))));
    OstrelanalyzerWidget* document = activeDocument();
    ASSERT_TRUE(document);
    ASSERT_EQ(document->currentFile(), "..Lab1x_Ostrel-U1_Sidral-P1");
    document->applyCalibration(0.0, 2.0);

    SeenFileDialog seen;
    whenFileDialog(seen, [](QFileDialog* dialog) { dialog->reject(); });
    action("&Save")->trigger();

    EXPECT_EQ(seen.title, "Save the document into a file...");
    EXPECT_EQ(seen.proposed, homePath("..Lab1x_Ostrel-U1_Sidral-P1.ostrel"));
    EXPECT_EQ(seen.filters, QStringList({"Ostrel file (*.ostrel)", "Plain text format (*.txt)"}));
    EXPECT_EQ(seen.defaultSuffix, "ostrel");
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
    // Cancelled: nothing written, nothing changed.
    EXPECT_EQ(QDir(homePath()).entryList(QDir::Files), QStringList("run.vetra"));
    EXPECT_FALSE(document->isSaved());
    EXPECT_EQ(document->currentFile(), "..Lab1x_Ostrel-U1_Sidral-P1");
    EXPECT_FALSE(AnalyzerSettings::programSaveDir.isStored());
}

// The text filter turns a typed name without suffix into a ".txt" export. A
// document tied to its document file stays tied to it; one without keeps the
// export's name, so its next Save asks again.
TEST_F(AnalyzerSave, TheTextFilterExportsAndADocumentKeepsItsDocumentFile)
{
    const auto exportAs = [&](const QString& typed, QString* suffixAfterFilter) {
        whenFileDialog([=](QFileDialog* dialog) {
            const QString textFilter = dialog->nameFilters().value(1);
            dialog->selectNameFilter(textFilter);
            emit dialog->filterSelected(textFilter);
            *suffixAfterFilter = dialog->defaultSuffix();
            chooseFile(dialog, typed);
        });
        action("&Save as")->trigger();
    };

    OstrelanalyzerWidget* tied = measuredDocument("a");
    ASSERT_TRUE(saveAs(tied, homePath("a.ostrel")));
    tied->applyCalibration(0.0, 3.0);
    activate(tied);
    QString suffix;
    exportAs(homePath("result"), &suffix);
    EXPECT_EQ(suffix, "txt");
    EXPECT_EQ(QString::fromLatin1(fileBytes(homePath("result.txt"))), textOf(tied));
    EXPECT_EQ(tied->currentFile(), homePath("a.ostrel"));
    EXPECT_EQ(tied->windowTitle(), "a.ostrel *");

    OstrelanalyzerWidget* loose = measuredDocument("Ostrel-U1_Sidral-P1");
    activate(loose);
    exportAs(homePath("loose"), &suffix);
    EXPECT_EQ(QString::fromLatin1(fileBytes(homePath("loose.txt"))), textOf(loose));
    EXPECT_EQ(loose->currentFile(), homePath("loose.txt"));
    EXPECT_EQ(loose->windowTitle(), "loose.txt *");

    SeenFileDialog seen;
    whenFileDialog(seen, [](QFileDialog* dialog) { dialog->reject(); });
    action("&Save")->trigger();
    EXPECT_EQ(seen.proposed, homePath("loose.ostrel"));
    EXPECT_TRUE(TestEnvironment::messages().summaries().isEmpty());
}

// The save acts on the document it was asked for, also when another one
// carries the same name.
TEST_F(AnalyzerSave, TheSaveWritesTheDocumentItWasAskedFor)
{
    OstrelanalyzerWidget* first = measuredDocument("Ostrel-U1_Sidral-P1");
    OstrelanalyzerWidget* second = measuredDocument("Ostrel-U1_Sidral-P1");
    std::vector<uint32_t> counts(second->plot->counts.size(), 7u);
    second->setSpectrumData(second->plot->channels, counts);
    activate(first);

    answerFileDialog(homePath("second.ostrel"));
    window->save(second);

    const DocumentFileLoad file = readDocumentFile(homePath("second.ostrel"));
    ASSERT_TRUE(file.loaded());
    EXPECT_EQ(file.content.section.counts, counts);
    EXPECT_TRUE(second->isSaved());
    EXPECT_FALSE(first->isSaved());
    EXPECT_EQ(first->currentFile(), "Ostrel-U1_Sidral-P1");
    EXPECT_EQ(activeDocument(), second);

    // A document that is not the window's is not written.
    OstrelanalyzerWidget stray;
    EXPECT_FALSE(window->saveFile(&stray, homePath("stray.ostrel")));
    EXPECT_FALSE(QFile::exists(homePath("stray.ostrel")));
}

// STARTDATE is when the spectrum was measured; without an acquisition start,
// the date of the document's first save, kept over later saves (a day later
// on the manual clock) without reading the old file.
TEST_F(AnalyzerSave, TheStartDateIsTheAcquisitionStartElseTheFirstSave)
{
    ManualWallClock clock(QDateTime(QDate(2027, 1, 4), QTime(13, 5, 9)));
    OstrelanalyzerWidget* measured = measuredDocument("measured");
    ASSERT_TRUE(saveAs(measured, homePath("measured.ostrel")));
    EXPECT_EQ(startDateOf(homePath("measured.ostrel")), "2024-05-02T09:15:00");

    OstrelanalyzerWidget* unmeasured = measuredDocument("unmeasured");
    unmeasured->plot->acquisitionStart = QDateTime();
    ASSERT_TRUE(saveAs(unmeasured, homePath("u.ostrel")));
    const QString firstSave = startDateOf(homePath("u.ostrel"));
    EXPECT_EQ(firstSave, "2027-01-04T13:05:09");

    // Another date put into the file meanwhile is not read: the document's
    // own date stays, in the same file and in a new one.
    clock.advance(24 * 3600);
    QByteArray changed = fileBytes(homePath("u.ostrel"));
    changed.replace(firstSave.toLatin1(), "2001-01-01T00:00:00");
    writeHomeFile("u.ostrel", changed);
    ASSERT_TRUE(saveAs(unmeasured, homePath("u.ostrel")));
    EXPECT_EQ(startDateOf(homePath("u.ostrel")), firstSave);
    ASSERT_TRUE(saveAs(unmeasured, homePath("v.ostrel")));
    EXPECT_EQ(startDateOf(homePath("v.ostrel")), firstSave);
}

// What an unsaved document's close question leads to, in a document's own
// close and in the main window's.
TEST_F(AnalyzerSave, AnUnsavedDocumentClosesOnlyWithTheUsersWord)
{
    enum class Dialog { none, chosen, cancelled, locked };
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        Dialog dialog;
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"no", QMessageBox::No, Dialog::none, true, false},
        {"cancel", QMessageBox::Cancel, Dialog::none, false, false},
        {"yes, saved", QMessageBox::Yes, Dialog::chosen, true, true},
        {"yes, dialog cancelled", QMessageBox::Yes, Dialog::cancelled, false, false},
        {"yes, save failed", QMessageBox::Yes, Dialog::locked, false, false},
    };
    const QString locked = homeFolder("locked");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::messages().clear();
        OstrelanalyzerWidget* document = measuredDocument("Ostrel-U1_Sidral-P1");
        QPointer<QMdiSubWindow> sub = windowOf(document);
        const QString target = c.dialog == Dialog::locked ? QDir(locked).filePath("c.ostrel") : homePath("c.ostrel");
        TestEnvironment::messages().answerNext(c.answer);
        if (c.dialog == Dialog::cancelled)
            cancelFileDialog();
        else if (c.dialog != Dialog::none)
            answerFileDialog(target);
        {
            const RestrictedPermissions lockedFolder(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // The main window closes only when its every document has.
            EXPECT_EQ(window->close(), c.closes);
        }
        runDeferredDeletes();
        EXPECT_EQ(sub.isNull(), c.closes);
        EXPECT_EQ(QFile::exists(target), c.written);
        const int boxes = c.dialog == Dialog::locked ? 2 : 1;
        ASSERT_EQ(TestEnvironment::messages().count(), boxes) << TestEnvironment::messages().summaries().join("\n").toStdString();
        EXPECT_EQ(TestEnvironment::messages().shown().front().request.icon, QMessageBox::Question);
        if (!c.closes) {
            EXPECT_FALSE(document->isSaved());
            document->setDocumentSaved(true);
            ASSERT_TRUE(window->close());
            runDeferredDeletes();
        }
        QFile::remove(target);
        makeWindow();
    }
}

} // namespace
