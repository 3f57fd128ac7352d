// Opening files in the analysis main window: the Open dialog, document files
// and spectra files by their suffix, the import of a spectra file as one
// document per probe block, the report each new document shows, and a
// document saved and opened again.
#include "analysis/plot/analyzersettings.h"
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "analysis/roi/roistatistics.h"
#include "common/savingdirs.h"
#include "tests/support/analyzerwindowtest.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/scopeddefaultlocale.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QTextEdit>

#include <cmath>

namespace {

using namespace SpectraFiles;

// Each test acts on the window through openFile(), importSpectraFile() or the Open action and then
// reads back three things: the names of the open documents, the recorded message boxes and the
// status bar text. The boxes live in a recorder shared through TestEnvironment, not in the window,
// so making a new window is not enough to start a case afresh where earlier boxes matter.
class AnalyzerOpen : public AnalyzerWindowTest {
protected:
    // The names follow the order of subWindows(), which the import test relies on to compare block
    // order. A document opened from a document file gives its full path, an imported one a bare
    // name. The cast is used unchecked, so every sub-window has to hold an OstrelanalyzerWidget.
    QStringList documentNames() const
    {
        QStringList names;
        for (QMdiSubWindow* each : subWindows())
            names << qobject_cast<OstrelanalyzerWidget*>(each->widget())->currentFile();
        return names;
    }
    // Summaries pile up until the recorder is cleared. A loop that expects boxes per case has to
    // clear it first, or it also compares those of the case before.
    QStringList boxes() const { return TestEnvironment::messages().summaries(); }
    static OstrelanalyzerWidget* documentIn(QMdiSubWindow* sub)
    {
        return qobject_cast<OstrelanalyzerWidget*>(sub->widget());
    }
    // A document file of a measured document, written through the window,
    // whose window is closed again.
    QString savedDocumentFile(const QString& path)
    {
        OstrelanalyzerWidget* document = measuredDocument("source");
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and so compiles
        // only in a function returning void.
        EXPECT_TRUE(saveAs(document, path));
        // The save has just marked the document as saved, so this close raises no question that
        // would need an answer.
        windowOf(document)->close();
        // Closing only schedules the deletion. Running it here keeps the source document from
        // turning up in a test that counts windows later.
        runDeferredDeletes();
        return path;
    }
};

// The suffix decides in any case; a file already open is only activated.
TEST_F(AnalyzerOpen, EachFileIsOpenedByItsSuffixOrRefusedWithItsPath)
{
    const QString document = savedDocumentFile(homePath("a.ostrel"));
    const QString capitals = savedDocumentFile(homePath("DATA.OSTREL"));
    const QString run = writeHomeFile("RUN.VETRA", oneProbe(spectrum(steps(0, 10))));
    const QString notes = writeHomeFile("notes.txt", "0 1\n");
    const QString missing = homePath("missing.ostrel");
    // The first 300 bytes of a valid document file: the suffix is accepted, but the XML breaks
    // off. That is why this case expects two boxes, the first from reading the content, the second
    // from the open flow with the path.
    const QString broken = writeHomeFile("broken.ostrel", fileBytes(document).left(300));

    struct Case {
        QString path;
        QStringList documents; // the names of the documents open afterwards
        QStringList boxes;
        QString message;
    };
    // The first two rows belong together: row 1 repeats the path of row 0 and is the only one to
    // keep the window of the row before. They have to stay first and in this order, since the loop
    // recognises the repetition by index 1. The message of row 1 is not compared.
    const Case cases[] = {
        {document, {document}, {}, "Ostrel file successfully opened"},
        {document, {document}, {}, ""},
        {capitals, {capitals}, {}, "Ostrel file successfully opened"},
        {run, {"Ostrel-U1_Sidral-P1"}, {}, "Ostrel spectra successfully imported"},
        {notes, {}, {"File is not a valid Ostrel or spectra file... | " + notes}, ""},
        {missing, {}, {"File does not exist! | " + missing}, ""},
        {broken,
         {},
         {"Loading Ostrel file | This is not a Ostrel file...", "Failed to open file: | " + broken},
         ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path.toStdString());
        // The same file twice: the second opening finds the first document.
        const bool again = i == 1;
        if (!again) {
            makeWindow();
            TestEnvironment::messages().clear();
        }
        window->openFile(c.path);
        // Whatever the open flow has scheduled for deletion is gone before the documents are
        // counted, so a refused file can be expected to leave none.
        runDeferredDeletes();
        EXPECT_EQ(documentNames(), c.documents);
        EXPECT_EQ(boxes(), c.boxes);
        if (!again) {
            EXPECT_EQ(statusMessage(), c.message);
        }
        // The boxes of the open flow are at least 500 x 200 pixels.
        if (!c.boxes.isEmpty()) {
            EXPECT_EQ(TestEnvironment::messages().last().minimumSize, QSize(500, 200));
        }
        if (!c.documents.isEmpty()) {
            EXPECT_EQ(activeDocument(), documentIn(subWindows().first()));
        }
    }
}

TEST_F(AnalyzerOpen, TheOpenDialogStartsWhereItWasLeftWithTheFilterLastUsed)
{
    // The folder lies one level below the one where the first dialog starts. Choosing a file here
    // must therefore move the stored folder from Ostrel to Ostrel/runs, a change that could not be
    // seen if both were the same.
    const QString dir = homeFolder("Ostrel/runs");
    const QString path = savedDocumentFile(QDir(dir).filePath("x.ostrel"));
    makeWindow();
    const QStringList filters{"Ostrel spectra file (*.vetra)", "Ostrel file (*.ostrel)"};

    SeenFileDialog seen;
    // The handler has to be registered before the action is triggered, because trigger() returns
    // only when the dialog is done. What is put into seen is the dialog as it was offered:
    // selectedFilter is still filter 0 afterwards, although the lambda picks filter 1.
    whenFileDialog(seen, [&](QFileDialog* dialog) {
        dialog->selectNameFilter(filters.at(1));
        chooseFile(dialog, path);
    });
    action("&Open")->trigger();

    EXPECT_EQ(seen.title, "Open spectrum from a file...");
    EXPECT_EQ(seen.filters, filters);
    EXPECT_EQ(seen.selectedFilter, filters.at(0));
    EXPECT_EQ(seen.folder, homePath("Ostrel"));
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFiles);
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(documentNames(), QStringList(path));
    // The folder of the chosen file is stored, not the file itself.
    EXPECT_EQ(baseSavingFolder(), dir);
    EXPECT_EQ(AnalyzerSettings::lastUsedFileFormat.read(), filters.at(1));
    EXPECT_TRUE(action("&Close")->isEnabled());

    // The next dialog starts there; cancelling it stores nothing.
    whenFileDialog(seen, [&](QFileDialog* dialog) {
        // Filter and folder are both changed before the rejection. If cancelling stored anything,
        // the checks below would find filter 0 or the home folder instead of filter 1 and
        // Ostrel/runs.
        dialog->selectNameFilter(filters.at(0));
        dialog->setDirectory(homePath());
        dialog->reject();
    });
    action("&Open")->trigger();
    EXPECT_EQ(seen.selectedFilter, filters.at(1));
    EXPECT_EQ(seen.folder, dir);
    EXPECT_EQ(baseSavingFolder(), dir);
    EXPECT_EQ(AnalyzerSettings::lastUsedFileFormat.read(), filters.at(1));
    EXPECT_EQ(subWindows().size(), 1);
}

// One document per probe block, in block order, each with what its block
// holds, its report, and saved.
TEST_F(AnalyzerOpen, AnImportOpensADocumentPerProbeBlockInOrder)
{
    // The NAME goes in front of the document name, giving "Lab1_Ostrel-U1_Sidral-P11". Blocks
    // without a DEVICE get the name without a prefix and an empty serial number.
    const QByteArray device = "            <DEVICE><PRODUCTNAME>Sidral-VR 2</PRODUCTNAME><SN>P11</SN>"
                              "<NAME>Lab1</NAME></DEVICE>\n";
    const QByteArray calibration = "            <CALIBRATION><INTERCEPT>1.5</INTERCEPT><SLOPE>0.5</SLOPE></CALIBRATION>\n";
    // The intercept is a valid number by itself, yet the document is expected to keep intercept
    // 0.0 and slope 1.0. The two values are applied together or not at all.
    const QByteArray unusable = "            <CALIBRATION><INTERCEPT>1.5</INTERCEPT><SLOPE>nan</SLOPE></CALIBRATION>\n";
    // Settings belong to a unit and reach each of its probes, so P11 and P12 share dwell 0.1 and
    // 500 steps. The second unit separates two cases that look alike: P21 has a spectrum without
    // data and still becomes a document with 0 points, while P22 has no spectrum and becomes none.
    // Four blocks thus give three documents.
    const QByteArray content
        = unit("VARNOK_U1", settings("<DWELL>0.100000</DWELL><MAXSTEPS>500</MAXSTEPS><MASTER>1</MASTER>")
                                + probe("PROBE_P11", device + calibration + spectrum(steps(0, 20)))
                                + probe("PROBE_P12", unusable + spectrum(steps(5, 8))))
          + unit("VARNOK_U2", settings("<DWELL>inf</DWELL><MASTER>0</MASTER>")
                                  + probe("PROBE_P21", spectrum(QByteArray()))
                                  + probe("PROBE_P22", calibration));
    window->importSpectraFile(writeHomeFile("run.vetra", spectraFile(content)));

    EXPECT_EQ(documentNames(),
              QStringList({"Lab1_Ostrel-U1_Sidral-P11", "Ostrel-U1_Sidral-P12", "Ostrel-U2_Sidral-P21"}));
    // The last block had no spectrum.
    EXPECT_EQ(statusMessage(), "Spectrum data was not found in file!!!");
    EXPECT_TRUE(boxes().isEmpty());

    struct Expected {
        std::size_t points;
        double secondsPerChannel;
        uint32_t maxSteps;
        bool master;
        double slope;
        const char* serial;
    };
    // The last row expects master true although its unit has MASTER 0: beside the infinite dwell,
    // that setting is not taken over either. In the second row, steps(5, 8) excludes its end and
    // gives the 3 points 5, 6 and 7.
    const Expected expected[] = {
        {20, 0.1, 500, true, 0.5, "P11"},
        {3, 0.1, 500, true, 1.0, ""}, // a slope that is no number is not applied
        {0, 1.0, 0, true, 1.0, ""},   // nor a dwell that is infinite
    };
    const QList<QMdiSubWindow*> subs = subWindows();
    // The loop below reads subs[0] to subs[2], so a wrong count has to end the test here.
    ASSERT_EQ(subs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const OstrelanalyzerWidget* document = documentIn(subs[i]);
        const OstrelanalyzerSpectrumPlotWidget* plot = document->plot;
        const Expected& e = expected[i];
        EXPECT_EQ(plot->channels.size(), e.points);
        EXPECT_EQ(plot->secondsPerChannel, e.secondsPerChannel);
        EXPECT_EQ(plot->maxSteps, e.maxSteps);
        EXPECT_EQ(plot->master, e.master);
        EXPECT_EQ(plot->slope, e.slope);
        // The slope tells whether the calibration was applied: 0.5 goes with intercept 1.5, any
        // other expected slope with the default 0.0.
        EXPECT_EQ(plot->intercept, e.slope == 0.5 ? 1.5 : 0.0);
        EXPECT_EQ(document->deviceInfo.serialNumber, e.serial);
        EXPECT_EQ(plot->acquisitionStart, QDateTime(QDate(2024, 5, 2), QTime(9, 15)));
        // An import counts as saved although its name is no file path, so closing it untouched
        // asks nothing. Only a later change, such as a calibration, marks it.
        EXPECT_TRUE(document->isSaved());
        // The full report, once.
        EXPECT_EQ(document->reportHtml().count("<hr class=s1>"), 1);
        const QString shown = document->reportView->toPlainText();
        for (const char* title : {"Spectrum information", "Device Information", "Calibration", "ROI report"})
            EXPECT_TRUE(shown.contains(title)) << title;
    }
    EXPECT_TRUE(documentIn(subs[0])->reportView->toPlainText().contains("Lab1_Ostrel-U1_Sidral-P11"));
}

TEST_F(AnalyzerOpen, TheImportMessageTellsWhatTheDocumentsDoNotShow)
{
    // Steps 0 to 199. The cut adds 8 to the position of "<DATA>150 ", so the damaged file ends in
    // "<DATA>15". The elements for steps 0 to 149 are complete, which gives the 150 points
    // expected below.
    const QByteArray whole = oneProbe(spectrum(steps(0, 200)));
    // Cut in the middle of a DATA element of the spectrum.
    const int cut = whole.indexOf("<DATA>150 ") + 8;
    struct Case {
        const char* name;
        QByteArray content;
        int documents;
        std::size_t points;
        QString message;
    };
    // A document holds at most 65536 points, and the oldest steps are dropped: 70000 - 65536 =
    // 4464. For the damaged file, the line is the number of line breaks before the cut plus one,
    // since lines count from 1. The text ends before the column number, which is why the messages
    // are compared by their beginning.
    const Case cases[] = {
        {"whole", whole, 1, 200, "Ostrel spectra successfully imported"},
        {"long", oneProbe(spectrum(steps(0, 70000))), 1, 65536,
         "Ostrel spectra successfully imported; the first 4464 steps of Ostrel-U1_Sidral-P1 are not shown"},
        {"damaged", whole.left(cut), 1, 150,
         QStringLiteral("The spectra file is damaged and was imported as far as it could be read: reading stopped at "
                        "line %1, column ")
             .arg(whole.left(cut).count('\n') + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeWindow();
        window->importSpectraFile(writeHomeFile("run.vetra", c.content));
        // The next line takes the first sub-window, which exists only if this holds.
        ASSERT_EQ(subWindows().size(), c.documents);
        EXPECT_EQ(documentIn(subWindows().first())->plot->channels.size(), c.points);
        EXPECT_TRUE(statusMessage().startsWith(c.message)) << statusMessage().toStdString();
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// A spectra file begun before any probe had counted holds no probe block: it
// opens nothing, and the status bar names it in place of the last message.
TEST_F(AnalyzerOpen, AFileWithoutAProbeSpectrumSaysSoNamingTheFile)
{
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"a unit with its settings only",
         spectraFile(unit("VARNOK_1701", settings("<DWELL>1.000000</DWELL><MAXSTEPS>0</MAXSTEPS><MASTER>1</MASTER>")))},
        {"the dates only", spectraFile(QByteArray())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeWindow();
        // A good import comes first so that the status bar already shows a message. Only then does
        // the check below prove that the empty file replaces it, and that the document already
        // open stays.
        window->openFile(writeHomeFile("run.vetra", oneProbe(spectrum(steps(0, 10)))));
        ASSERT_EQ(statusMessage(), "Ostrel spectra successfully imported");
        const QString empty = writeHomeFile("spectrum_1701_20270104_101500.vetra", c.content);
        window->openFile(empty);
        EXPECT_EQ(subWindows().size(), 1) << "only the first file's document";
        EXPECT_EQ(statusMessage(), "No probe spectrum was found in " + QDir::toNativeSeparators(empty));
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_F(AnalyzerOpen, AFileThatIsNoSpectraFileOpensNothing)
{
    // The declaration is cut off because XML allows it only at the very start, so the DOCTYPE
    // could not stand before it. The rest is a spectra file that would import, which leaves the
    // DOCTYPE with its entity as the only ground for refusal.
    const QByteArray internalSubset =
        "<!DOCTYPE OSTREL [<!ENTITY e 'x'>]>" + oneProbe(spectrum(steps(0, 10))).mid(QByteArray("<?xml version='1.0' encoding='utf-8'?>").size());
    for (const QByteArray& content : {QByteArray("<?xml version='1.0'?><OTHER/>"), QByteArray("not xml at all"),
                                      QByteArray(), internalSubset}) {
        SCOPED_TRACE(content.toStdString());
        // All contents go through the same window, so the box of the previous one has to be
        // dropped before exactly one is expected.
        TestEnvironment::messages().clear();
        window->importSpectraFile(writeHomeFile("run.vetra", content));
        EXPECT_TRUE(subWindows().isEmpty());
        EXPECT_EQ(boxes(), QStringList("Loading spectra file | This is not a Ostrel file..."));
        EXPECT_EQ(TestEnvironment::messages().last().icon, QMessageBox::Warning);
    }
}

// A document saved and opened again is the document it was: its spectrum,
// calibrations, device, ROIs and when it was measured; and it shows its
// report.
TEST_F(AnalyzerOpen, ADocumentSavedAndOpenedAgainIsTheSame)
{
    OstrelanalyzerWidget* saved = measuredDocument("Lab1_Ostrel-U1_Sidral-P23");
    // One ROI with its statistics only.
    RoiRecord unfitted;
    // The statistics are computed from the counts alone and so go by index. The channel fields are
    // not derived from it here and have to be set to match.
    unfitted.startIndex = unfitted.startChannel = 150;
    unfitted.endIndex = unfitted.endChannel = 170;
    // The label tests both encoding and escaping. An unescaped "<!--" would break the XML of the
    // file, and in the HTML report it would open a comment that hides the text after it.
    unfitted.label = QStringLiteral("Zürich <!--");
    // This has to come before push_back(), which stores a copy of the record.
    computeRoiStatistics(unfitted, saved->plot->counts);
    saved->plot->rois.push_back(unfitted);
    answerFileDialog(homePath("a.ostrel"));
    // The document still has a bare name, so the save asks for a file. The answer for that dialog
    // has to be waiting already.
    window->save(saved);
    ASSERT_TRUE(saved->isSaved());

    // This reference is good only until makeWindow() replaces the window and its documents.
    // Whatever is compared afterwards is therefore copied into the vectors below first.
    const OstrelanalyzerSpectrumPlotWidget& was = *saved->plot;
    const std::vector<uint32_t> channels = was.channels;
    const std::vector<uint32_t> counts = was.counts;
    const std::vector<RoiRecord> rois = was.rois;
    makeWindow();
    window->openFile(homePath("a.ostrel"));
    ASSERT_EQ(subWindows().size(), 1);
    const OstrelanalyzerWidget* opened = documentIn(subWindows().first());
    const OstrelanalyzerSpectrumPlotWidget* plot = opened->plot;
    EXPECT_EQ(opened->currentFile(), homePath("a.ostrel"));
    EXPECT_TRUE(opened->isSaved());
    EXPECT_EQ(plot->channels, channels);
    EXPECT_EQ(plot->counts, counts);
    EXPECT_EQ(plot->acquisitionStart, QDateTime(QDate(2024, 5, 2), QTime(9, 15)));
    EXPECT_EQ(plot->secondsPerChannel, 0.1);
    EXPECT_EQ(plot->maxSteps, 2000u);
    EXPECT_FALSE(plot->master);
    EXPECT_EQ(plot->intercept, -2.5);
    EXPECT_EQ(plot->slope, 0.25);
    EXPECT_EQ(opened->deviceInfo.serialNumber, "P23");
    EXPECT_EQ(opened->deviceInfo.userId, "Lab1");
    ASSERT_EQ(plot->rois.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const RoiRecord& was = rois[i];
        const RoiRecord& is = plot->rois[i];
        EXPECT_EQ(is.label, was.label);
        EXPECT_EQ(is.startIndex, was.startIndex);
        EXPECT_EQ(is.endChannel, was.endChannel);
        // Numbers pass through decimal text, so they may differ in their last digits. The
        // tolerance is relative: an integral of 5000 may be off by 0.005, while a value of 0 has
        // to come back exactly.
        EXPECT_NEAR(is.integral, was.integral, 1e-6 * was.integral);
        EXPECT_EQ(is.hasFit(), was.hasFit());
        EXPECT_NEAR(is.fitCentroid, was.fitCentroid, 1e-6 * was.fitCentroid);
        EXPECT_EQ(is.fitData.size(), was.fitData.size());
    }
    EXPECT_EQ(opened->reportHtml().count("<hr class=s1>"), 1);
    const QString shown = opened->reportView->toPlainText();
    EXPECT_TRUE(shown.contains("ROI-1: peak_1"));
    EXPECT_TRUE(shown.contains("ROI-2: Zürich <!--"));
    EXPECT_TRUE(shown.contains("P23"));
}

// A document file written while fitted centroids were stored as the channel
// of the whole point below the centre (four ROIs, one per fit method) opens
// as it was saved: nothing is refitted, each ROI keeps its stored centroid,
// width and curve, the report shows them, and a save writes the same fit
// elements again.
TEST_F(AnalyzerOpen, ADocumentSavedWithWholePointCentroidsOpensAsItWasSaved)
{
    const QByteArray bytes = fileBytes(OSTREL_ANALYSIS_FIXTURE_DIR "/whole-point-centroids.ostrel");
    const QString path = writeHomeFile("old.ostrel", bytes);
    // The test parses the file on its own, so the expected curves and texts come from the file and
    // not from the reader under test. The elements are listed in document order, so entry k
    // belongs to ROI k.
    QDomDocument file;
    ASSERT_TRUE(file.setContent(bytes));
    const QDomNodeList fitResults = file.elementsByTagName("FIT_RESULTS");
    ASSERT_EQ(fitResults.size(), 4);

    window->openFile(path);
    ASSERT_EQ(subWindows().size(), 1);
    OstrelanalyzerWidget* opened = documentIn(subWindows().first());
    EXPECT_TRUE(opened->isSaved());
    const std::vector<RoiRecord>& rois = opened->plot->rois;
    ASSERT_EQ(rois.size(), 4u);
    struct Stored {
        int32_t method;
        double centroid, centroidUncertainty, width;
    };
    // The centroids are whole numbers, which a new fit would hardly give. They are compared
    // exactly, which works because a literal and the same number read from text become the same
    // double.
    const Stored stored[] = {
        {0, 140.0, 6.977792e-02, 4.285925},
        {1, 189.0, 1.086876e-01, 3.669952},
        {2, 240.0, 1.723233e-01, 3.712497},
        {3, 273.0, 5.521820e-01, 5.131328},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const RoiRecord& roi = rois[static_cast<std::size_t>(k)];
        EXPECT_EQ(roi.fitMethod, stored[k].method);
        EXPECT_TRUE(roi.hasFit());
        EXPECT_EQ(roi.fitCentroid, stored[k].centroid);
        EXPECT_EQ(roi.fitCentroidUncertainty, stored[k].centroidUncertainty);
        EXPECT_EQ(roi.fitWidth, stored[k].width);
        // Empty parts are skipped because a doubled or trailing blank would otherwise count as a
        // point and be read as 0.
        const QStringList curve =
            fitResults.at(k).firstChildElement("FIT_YDATA").text().split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(roi.fitData.size(), static_cast<std::size_t>(curve.size()));
        for (int i = 0; i < curve.size(); ++i)
            EXPECT_EQ(roi.fitData[static_cast<std::size_t>(i)], curve[i].toDouble()) << i;
    }
    const QString shown = opened->reportView->toPlainText();
    for (const char* centroid : {"140.00", "189.00", "240.00", "273.00"})
        EXPECT_TRUE(shown.contains(centroid)) << centroid;

    ASSERT_TRUE(saveAs(opened, homePath("again.ostrel")));
    QDomDocument again;
    ASSERT_TRUE(again.setContent(fileBytes(homePath("again.ostrel"))));
    const QDomNodeList savedResults = again.elementsByTagName("FIT_RESULTS");
    ASSERT_EQ(savedResults.size(), 4);
    // Comparing the texts is stricter than comparing numbers: a value written with other digits or
    // in another notation fails too.
    for (int k = 0; k < 4; ++k) {
        for (const char* tag : {"FIT_METHOD", "FIT_CHISQR", "FIT_AREA", "FIT_CENTROID", "FIT_WIDTH", "FIT_HEIGHT",
                                "FIT_SKEW", "FIT_YDATA"})
            EXPECT_EQ(savedResults.at(k).firstChildElement(tag).text(), fitResults.at(k).firstChildElement(tag).text())
                << k << " " << tag;
    }
}

// Each event that asks for a report section adds one entry: a calibration
// its calibration section, an ROI change of the plot its ROI report.
TEST_F(AnalyzerOpen, CalibrationsAndRoiChangesAddTheirSectionToTheReport)
{
    // The report is searched for "5.000E-01" further down, which needs a decimal point whatever
    // the locale of the machine.
    const ScopedDefaultLocale english(ScopedDefaultLocale::english());
    // A peak of height 500 on a background of 10, centred at step 20. The factor 0.02 is 1/(2 * 5
    // * 5), so its standard deviation is 5 steps. Step 20 gets 510 counts, and step 30 gets 10 +
    // 67 = 77, as the cast drops the fraction. The ROI from 10 to 30 used below covers two
    // deviations on each side.
    Pairs peak;
    for (quint32 step = 0; step < 100; ++step)
        peak.emplace_back(step, 10u + static_cast<quint32>(500.0 * std::exp(-0.02 * (step - 20.0) * (step - 20.0))));
    window->importSpectraFile(writeHomeFile("run.vetra", oneProbe(spectrum(dataLines(peak)))));
    OstrelanalyzerWidget* document = activeDocument();
    ASSERT_TRUE(document);
    const auto entries = [&] { return document->reportHtml().count("<hr class=s1>"); };
    // The whole heading is counted, so the same words elsewhere in the report do not add to the
    // number.
    const auto titled = [&](const QString& title) {
        return document->reportHtml().count("<h2>" + title + "</h2>");
    };
    ASSERT_EQ(entries(), 1);

    // The import's full report already holds one calibration and one ROI section. This adds a
    // calibration section alone: 2 entries, 2 calibrations, still 1 ROI report.
    window->applyCalibration(2.0, 0.5, false);
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(titled("Calibration"), 2);
    EXPECT_EQ(titled("ROI report"), 1);
    EXPECT_TRUE(document->reportView->toPlainText().contains("5.000E-01"));

    // Writing into the vector directly adds no entry to the report. The one that follows, from 2
    // to 3, comes from the change of the fit method.
    document->plot->rois.push_back(roiOver(document->plot->channels, document->plot->counts, 10, 30, "first"));
    document->plot->setRoiFitMethod(0, FitLmGaussianExtreme);
    EXPECT_EQ(entries(), 3);
    EXPECT_EQ(titled("ROI report"), 2);
    EXPECT_EQ(titled("Calibration"), 2);
    EXPECT_TRUE(document->reportView->toPlainText().contains("ROI-1: first"));
    EXPECT_TRUE(document->reportView->toPlainText().contains("LM Gaussian Extreme"));
    // Deleting the last ROI is a change as well and adds an ROI report that says there is none.
    // New entries go to the end, so that sentence has to close the text once trailing white space
    // is trimmed.
    document->plot->deleteRoi(0);
    EXPECT_EQ(entries(), 4);
    EXPECT_TRUE(document->reportView->toPlainText().trimmed().endsWith("No ROI has been marked"))
        << document->reportView->toPlainText().right(80).toStdString();
}

} // namespace
