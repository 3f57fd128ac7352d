// The document widget: its parts, its name and saved flag, what it hands to
// its plot, and the close question.
#include "tests/support/analyzerwindowtest.h"

#include "analysis/analyzerstartup.h"
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Gives each test a fresh document widget after the application names are set. Tests act on the
// widget directly and read the result back from its title, flags, plot or recorded messages.
class AnalyzerDocument : public testing::Test {
protected:
    void SetUp() override
    {
        AnalyzerStartup::prepareApplication();
        document = new OstrelanalyzerWidget;
    }
    void TearDown() override
    {
        // Null if the test already had the document deleted, as QPointer clears itself; deleting
        // null does nothing.
        delete document.data();
        runDeferredDeletes();
    }

    // Sends a close request as a window's close button does; true when the
    // document accepted it.
    bool requestClose()
    {
        // A QCloseEvent starts out accepted, so the document has to ignore it to stay open.
        // Sending the event directly skips QWidget::close(), which is what hides the widget and
        // acts on WA_DeleteOnClose; the document therefore survives an accepted request and can be
        // asked again.
        QCloseEvent event;
        QCoreApplication::sendEvent(document, &event);
        return event.isAccepted();
    }

    QPointer<OstrelanalyzerWidget> document;
};

TEST_F(AnalyzerDocument, PlotAboveAReadOnlyReportView)
{
    EXPECT_TRUE(document->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(document->isSaved());
    EXPECT_TRUE(document->currentFile().isEmpty());
    EXPECT_TRUE(document->windowTitle().isEmpty());
    EXPECT_TRUE(document->deviceInfo.serialNumber.isEmpty());
    EXPECT_TRUE(document->deviceInfo.productName.isEmpty());
    EXPECT_EQ(document->deviceInfo.highVoltage, 0);
    EXPECT_FALSE(document->deviceInfo.hasTtlOutput);
    EXPECT_TRUE(document->reportHtml().isEmpty());

    ASSERT_TRUE(document->reportView);
    ASSERT_TRUE(document->plot);
    EXPECT_TRUE(document->reportView->isReadOnly());
    EXPECT_TRUE(document->reportView->toPlainText().isEmpty());

    auto* layout = qobject_cast<QVBoxLayout*>(document->QWidget::layout());
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->count(), 1);
    auto* splitter = qobject_cast<QSplitter*>(layout->itemAt(0)->widget());
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    EXPECT_FALSE(splitter->opaqueResize());
    EXPECT_EQ(splitter->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(splitter->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), document->plot);
    EXPECT_EQ(splitter->widget(1), document->reportView);

    // The two parts share the height 3 : 1.
    document->resize(400, 800);
    // The splitter gets its real sizes when shown. They leave out the handle, so the share is
    // taken of their sum: 594 and 198 would give 594 / 792 = 0.75.
    document->show();
    const QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 0.75, 0.02);
}

TEST_F(AnalyzerDocument, TheNameIsTheLastPartOfTheFileNameTrimmed)
{
    struct Case {
        const char* fileName;
        const char* stripped;
    };
    const Case cases[] = {
        {"/home/user/Ostrel/run.ostrel", "run.ostrel"},
        {"Ostrel-1701_Sidral-A", "Ostrel-1701_Sidral-A"},
        {"relative/dir/a.b.txt", "a.b.txt"},
        {"/data/  spaced name.ostrel  ", "spaced name.ostrel"},
        {"", ""},
    };
    for (const Case& c : cases) {
        document->setCurrentFile(c.fileName);
        // The file name is kept as given, spaces included; only the derived name is trimmed. The
        // empty last case also shows that an earlier name is cleared.
        EXPECT_EQ(document->currentFile(), c.fileName);
        EXPECT_EQ(document->strippedName(), c.stripped) << c.fileName;
        EXPECT_EQ(document->windowTitle(), c.stripped) << c.fileName;
        EXPECT_EQ(document->plot->baseName, c.stripped) << c.fileName;
    }
}

TEST_F(AnalyzerDocument, AnUnsavedDocumentIsMarkedInItsTitleWhateverItsName)
{
    // The spy must exist before the first change of the flag. Both setDocumentSaved calls report,
    // while setCurrentFile changes the title without a report, which is why two entries are
    // expected below.
    QSignalSpy reports(document.data(), &OstrelanalyzerWidget::setDocSavedAtMW);
    document->setCurrentFile("/data/a.ostrel");
    document->setDocumentSaved(false);
    EXPECT_EQ(document->windowTitle(), "a.ostrel *");
    EXPECT_FALSE(document->isSaved());

    // A new name keeps the mark: the document is still unsaved.
    document->setCurrentFile("/data/b.txt");
    EXPECT_EQ(document->windowTitle(), "b.txt *");

    document->setDocumentSaved(true);
    EXPECT_EQ(document->windowTitle(), "b.txt");
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(0).at(0).toBool(), false);
    EXPECT_EQ(reports.at(1).at(0).toBool(), true);
}

TEST_F(AnalyzerDocument, ChangesThePlotReportsMakeTheDocumentUnsaved)
{
    QSignalSpy reports(document.data(), &OstrelanalyzerWidget::setDocSavedAtMW);
    // The test emits in the plot's place. The plot says changed and the document keeps saved, so
    // the value is inverted on the way: true gives isSaved() false and a report of false.
    emit document->plot->setDocIsChanged(true);
    EXPECT_FALSE(document->isSaved());
    emit document->plot->setDocIsChanged(false);
    EXPECT_TRUE(document->isSaved());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(0).at(0).toBool(), false);
    EXPECT_EQ(reports.at(1).at(0).toBool(), true);
}

TEST_F(AnalyzerDocument, CalibrationGoesToThePlotAndLeavesTheDocumentUnsaved)
{
    document->setCurrentFile("a.ostrel");
    document->applyCalibration(-2.5, 0.125);
    double intercept = 0.0;
    double slope = 0.0;
    document->plot->calibration(intercept, slope);
    EXPECT_EQ(intercept, -2.5);
    EXPECT_EQ(slope, 0.125);
    EXPECT_FALSE(document->isSaved());
    EXPECT_EQ(document->windowTitle(), "a.ostrel *");
}

TEST_F(AnalyzerDocument, SpectrumDataAreCopiedIntoThePlot)
{
    std::vector<uint32_t> channels{0, 1, 2, 5};
    std::vector<uint32_t> counts{10, 4294967295u, 0, 7};
    document->setSpectrumData(channels, counts);
    // Changed after the call: a plot that held on to the caller's vectors would now show 99 and 1.
    channels[0] = 99;
    counts[1] = 1;
    EXPECT_EQ(document->plot->channels, (std::vector<uint32_t>{0, 1, 2, 5}));
    EXPECT_EQ(document->plot->counts, (std::vector<uint32_t>{10, 4294967295u, 0, 7}));
    // A busy cursor set during the call must be gone by its end, or it stays over the whole
    // application. New data alone does not mark the document unsaved, unlike a calibration.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(document->isSaved());
}

TEST_F(AnalyzerDocument, AnUnchangedDocumentClosesWithoutAQuestion)
{
    QSignalSpy saveRequests(document.data(), &OstrelanalyzerWidget::saveDocumentRequested);
    EXPECT_TRUE(requestClose());
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
    EXPECT_EQ(saveRequests.size(), 0);
}

// The close question of an unsaved document and what each answer does. With
// Yes the owner is asked to save; the document closes only when it is saved.
TEST_F(AnalyzerDocument, TheCloseQuestionDecidesWhetherAnUnsavedDocumentCloses)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool ownerSaves;
        bool closes;
        int saveRequests;
    };
    const Case cases[] = {
        {QMessageBox::No, false, true, 0},
        {QMessageBox::Cancel, false, false, 0},
        {QMessageBox::Yes, true, true, 1},
        {QMessageBox::Yes, false, false, 1},
    };
    for (const Case& c : cases) {
        // One document serves the four cases, so each starts by clearing the messages and marking
        // it unsaved again.
        TestEnvironment::messages().clear();
        document->setCurrentFile("/data/run 1.ostrel");
        document->setDocumentSaved(false);
        int requests = 0;
        // The slot runs inside requestClose(), as a direct connection within one thread, so the
        // document can look at its saved flag once the signal returns. That tells the two Yes rows
        // apart: saved closes, still unsaved stays open.
        const QMetaObject::Connection owner =
            QObject::connect(document.data(), &OstrelanalyzerWidget::saveDocumentRequested, [&] {
                ++requests;
                if (c.ownerSaves)
                    document->setDocumentSaved(true);
            });
        // Queued beforehand because the question is put while requestClose() is still running.
        TestEnvironment::messages().answerNext(c.answer);

        EXPECT_EQ(requestClose(), c.closes) << c.answer;
        EXPECT_EQ(requests, c.saveRequests) << c.answer;
        ASSERT_EQ(TestEnvironment::messages().count(), 1);
        const MessageRequest& question = TestEnvironment::messages().last();
        EXPECT_EQ(question.icon, QMessageBox::Question);
        EXPECT_EQ(question.text, "run 1.ostrel");
        EXPECT_EQ(question.informativeText,
                  "Document has changed or it has not been saved yet.\nDo you want to save the document?");
        EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The lambda refers to requests and c of this round; left connected, it would run on dead
        // locals in the next one.
        QObject::disconnect(owner);
    }
}

// Mixes usable and unusable numbers: the dwell and the slope are not finite, while the steps, the
// master flag, the intercept and the two points parse.
const QByteArray documentFile = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n"
                                "    <STARTDATE>2024-05-02T09:15:00</STARTDATE>\n"
                                "    <SETTINGS><DWELL>inf</DWELL><MAXSTEPS>7</MAXSTEPS><MASTER>0</MASTER></SETTINGS>\n"
                                "    <CALIBRATION><INTERCEPT>1</INTERCEPT><SLOPE>nan</SLOPE></CALIBRATION>\n"
                                "    <SPECTRUM><DATA>0 5</DATA><DATA>1 4294967295</DATA></SPECTRUM>\n"
                                "</OSTREL>\n";

// A dwell or slope that is no finite number is not applied: the plot keeps
// its own, and the axes see no NaN.
TEST_F(AnalyzerDocument, ALoadTakesTheFileButNoNumberThatIsNoFiniteNumber)
{
    const QString path = writeHomeFile("a.ostrel", documentFile);
    // Makes isSaved() below prove that the load itself sets the flag.
    document->setDocumentSaved(false);
    ASSERT_TRUE(document->load(path));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const OstrelanalyzerSpectrumPlotWidget* plot = document->plot;
    EXPECT_EQ(plot->secondsPerChannel, 1.0);
    // Taken although the dwell beside it was refused; SETTINGS is not dropped as a whole.
    EXPECT_EQ(plot->maxSteps, 7u);
    EXPECT_FALSE(plot->master);
    // The file's intercept is 1 and finite, yet it is refused along with the slope: the
    // calibration is applied as a pair or not at all.
    EXPECT_EQ(plot->intercept, 0.0);
    EXPECT_EQ(plot->slope, 1.0);
    EXPECT_EQ(plot->channels, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(plot->counts, (std::vector<uint32_t>{5, 4294967295u}));
    EXPECT_EQ(plot->acquisitionStart, QDateTime(QDate(2024, 5, 2), QTime(9, 15)));
    EXPECT_EQ(document->currentFile(), path);
    EXPECT_TRUE(document->isSaved());
    EXPECT_EQ(document->windowTitle(), "a.ostrel");
    EXPECT_EQ(document->reportHtml().count("<hr class=s1>"), 1);
    EXPECT_TRUE(document->reportView->toPlainText().contains("Spectrum information"));
    EXPECT_EQ(TestEnvironment::messages().count(), 0);
}

// Half a document file loaded and saved again would destroy the rest: a
// file that does not parse whole is refused, and the document stays as it was.
TEST_F(AnalyzerDocument, AFileThatIsNotADocumentFileThroughoutIsRefused)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool warned;
    };
    // warned is false for the missing file alone, which is refused without a message. The
    // truncated case cuts 5 characters into the second point, so the text ends in "<DATA" right
    // after a complete first point.
    const Case cases[] = {
        {"truncated", documentFile.left(documentFile.indexOf("<DATA>1 ") + 5), true},
        {"foreign root", "<?xml version='1.0'?><OTHER><SPECTRUM/></OTHER>", true},
        {"not XML", "just text", true},
        {"empty", "", true},
        {"missing", QByteArray(), false},
    };
    document->setCurrentFile("before");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::messages().clear();
        const QString path = c.warned ? writeHomeFile("b.ostrel", c.content) : QStringLiteral("/no/such/file.ostrel");
        EXPECT_FALSE(document->load(path));
        if (c.warned) {
            // The warning's text and informative text joined in one entry; comparing the whole
            // list also proves that it appears once.
            EXPECT_EQ(TestEnvironment::messages().summaries(),
                      QStringList("Loading Ostrel file | This is not a Ostrel file..."));
        } else {
            EXPECT_EQ(TestEnvironment::messages().count(), 0);
        }
        EXPECT_EQ(document->currentFile(), "before");
        // The starting values of a plot: 100 zeros, a dwell of 1.0 and no start time. The whole
        // first point of the truncated file must not have reached it.
        EXPECT_EQ(document->plot->channels, std::vector<uint32_t>(100, 0u));
        EXPECT_EQ(document->plot->secondsPerChannel, 1.0);
        EXPECT_FALSE(document->plot->acquisitionStart.isValid());
        EXPECT_TRUE(document->reportHtml().isEmpty());
    }
    EXPECT_FALSE(document->load(TestEnvironment::homeDir())); // a folder
}

TEST_F(AnalyzerDocument, AClosedDocumentIsDeleted)
{
    // close() rather than requestClose(), since QWidget::close() acts on WA_DeleteOnClose. It only
    // schedules the deletion, so the deferred deletes must run before the pointer turns null.
    document->close();
    runDeferredDeletes();
    EXPECT_TRUE(document.isNull());
}

} // namespace
