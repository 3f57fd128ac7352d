// A run recorded by the acquisition program over simulated units, on the
// manual clock, imported here: every step the units counted arrives with the
// count the units finished it with; opened in the analysis program, its peak
// is found where the source put it, and the analysis saved and opened again
// still shows when the run was measured. A run recorded under one locale
// opens the same under another.
#include "analysis/analyzerstartup.h"
#include "analysis/ostrelanalyzermainwindow.h"
#include "analysis/ostrelanalyzerwidget.h"
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "analysis/spectrafileimport.h"
#include "tests/support/acquisitionwindowtest.h"
#include "tests/support/manualwallclock.h"
#include "tests/support/modaldialog.h"
#include "tests/support/scopeddefaultlocale.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgetlookup.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>

#include <algorithm>

namespace {

using SpectraFiles::currentFile;

// Sets up two simulated units with known sources and records a run with them, so that each test
// can compare the imported points with what counted() gives for the unit and port.
class ImportOfARecordedRun : public AcquisitionWindowTest {
protected:
    void SetUp() override
    {
        AcquisitionWindowTest::SetUp();
        // The default units at 0.1 s per step; a chromatographic peak 30 s
        // into the run on port 0, port 2 counts its background only.
        std::vector<SimulatedUnit> units = defaultUnits();
        // Both units get the same serial numbers, so only the unit part of the document name keeps
        // their probes apart. The slash in the user ID is there on purpose: the name must show
        // Lab1.
        for (SimulatedUnit& unit : units) {
            unit.dwellTime = 0.1;
            unit.probes = {
                {0, "P0-1", "", R"({"userId": "Lab/1"})",
                 R"({"background": 300, "peaks": [{"time": 30, "width": 3, "height": 4000}]})"},
                {2, "P2-1", "", "", R"({"background": 300})"}};
        }
        // The units have to be complete by now, as the changes above are made to this local list.
        connectUnits(units);
    }

    // steps and counts run in parallel, so counts must be at least as long as steps. emplace()
    // keeps the first count of a repeated step and drops the later ones, so a duplicate shows only
    // when the size of the map is compared with the number of steps.
    static std::map<std::uint32_t, std::uint32_t> pointsOf(const std::vector<std::uint32_t>& steps,
                                                           const std::vector<std::uint32_t>& counts)
    {
        std::map<std::uint32_t, std::uint32_t> points;
        for (std::size_t i = 0; i < steps.size(); ++i)
            points.emplace(steps[i], counts[i]);
        return points;
    }
    static std::map<std::uint32_t, std::uint32_t> pointsOf(const ImportedProbe& probe)
    {
        return pointsOf(probe.steps, probe.counts);
    }

    // 65 s of acquisition, autosaved every 10 s, then stopped.
    void recordRun()
    {
        window->startAll();
        // 130 ticks for 65 s make 0.5 s a tick.
        ticks(130, 20);
        // Moves the clock on without a tick, so the stop falls between two ticks and partway
        // through a step: 0.37 s is 3.7 steps.
        kovlink::control::advanceClock(0.37);
        window->stopAll();
    }

    // Creation order makes the list follow the order in which the documents were opened. A
    // subwindow holding another kind of widget would appear as a null entry.
    static QList<OstrelanalyzerWidget*> documentsOf(const OstrelanalyzerMainWindow& analyzer)
    {
        QList<OstrelanalyzerWidget*> documents;
        for (QMdiSubWindow* sub : analyzer.findChild<QMdiArea*>()->subWindowList(QMdiArea::CreationOrder))
            documents << qobject_cast<OstrelanalyzerWidget*>(sub->widget());
        return documents;
    }
};

TEST_F(ImportOfARecordedRun, GivesEveryStepWithItsFinalCount)
{
    recordRun();

    const SpectraFileImport result = importSpectraFile(currentFile());
    ASSERT_EQ(result.outcome, SpectraFileImport::Outcome::Imported) << result.problem.toStdString();
    QStringList names;
    for (const ImportedProbe& probe : result.probes)
        names << probe.documentName();
    EXPECT_EQ(names, QStringList({"Lab1_Ostrel-1701_Sidral-P0-1", "Ostrel-1701_Sidral-P2-1",
                                  "Lab1_Ostrel-1702_Sidral-P0-1", "Ostrel-1702_Sidral-P2-1"}));
    ASSERT_EQ(result.probes.size(), 4u);
    for (std::size_t i = 0; i < result.probes.size(); ++i) {
        SCOPED_TRACE(names.value(static_cast<int>(i)).toStdString());
        const ImportedProbe& probe = result.probes[i];
        // The probes come unit by unit, port 0 before port 2. Index 3, for example, is unit 3 / 2
        // = 1 and port (3 % 2) * 2 = 2.
        const int unit = static_cast<int>(i / 2);
        const int port = static_cast<int>(i % 2) * 2;
        const std::map<std::uint32_t, std::uint32_t> expected = counted(unit, port);
        // 65 s at 0.1 s per step are 650 steps, and the extra 0.37 s brings a few more. The check
        // also keeps two empty maps from passing as equal.
        EXPECT_GT(expected.size(), 650u);
        EXPECT_EQ(pointsOf(probe), expected);
        EXPECT_EQ(probe.steps.front(), 0u);
        EXPECT_EQ(probe.steps.size(), expected.size()); // one point per step
        EXPECT_DOUBLE_EQ(probe.settings.dwell, 0.1);
        EXPECT_TRUE(probe.timeCalibrationUsable());
        EXPECT_EQ(probe.settings.maxSteps, 0u);
        // Only the first unit is the master.
        EXPECT_EQ(probe.settings.master, unit == 0);
        EXPECT_TRUE(probe.hasDevice);
        EXPECT_EQ(probe.deviceInfo.serialNumber, port == 0 ? "P0-1" : "P2-1");
        EXPECT_TRUE(probe.acquisitionStart.isValid());
        EXPECT_EQ(probe.droppedSteps, 0u);
    }
    // The peak is where the source put it: 30 s at 0.1 s per step.
    const ImportedProbe& peak = result.probes[0];
    // The distance from the start of counts is also the index of the matching step. The 30 steps
    // allowed are 3 s, far more than the single step allowed to the fitted centroid in the next
    // test.
    const auto highest = std::max_element(peak.counts.begin(), peak.counts.end());
    EXPECT_NEAR(static_cast<double>(peak.steps[static_cast<std::size_t>(highest - peak.counts.begin())]), 300.0, 30.0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ImportOfARecordedRun, OpensInTheAnalysisProgramWithItsPeakWhereTheSourcePutIt)
{
    const ManualWallClock clock(QDateTime(QDate(2027, 1, 4), QTime(13, 5, 9)));
    {
        const ScopedDefaultLocale arabic(QLocale(QLocale::Arabic, QLocale::Egypt));
        recordRun();
    }
    const ScopedDefaultLocale english(ScopedDefaultLocale::english());
    const QString recorded = currentFile();
    const std::map<std::uint32_t, std::uint32_t> truth = counted(0, 0);
    const QDateTime measured = importSpectraFile(recorded).probes.at(0).acquisitionStart;
    EXPECT_EQ(measured, clock.reading());

    AnalyzerStartup::prepareApplication();
    OstrelanalyzerMainWindow analyzer;
    analyzer.openFile(recorded);
    const QList<OstrelanalyzerWidget*> documents = documentsOf(analyzer);
    ASSERT_EQ(documents.size(), 4);
    OstrelanalyzerWidget* document = documents.first();
    OstrelanalyzerSpectrumPlotWidget* plot = document->plot;
    EXPECT_EQ(document->currentFile(), "Lab1_Ostrel-1701_Sidral-P0-1");
    EXPECT_EQ(pointsOf(plot->channels, plot->counts), truth);
    EXPECT_EQ(plot->acquisitionStart, measured);
    EXPECT_DOUBLE_EQ(plot->secondsPerChannel, 0.1);
    EXPECT_EQ(document->deviceInfo.serialNumber, "P0-1");

    // The peak at 30 s is at step 300: an ROI 10 s either side, fitted as a
    // Gaussian, finds it there, within three of the centroid's uncertainties.
    RoiRecord roi;
    roi.startIndex = 200;
    roi.endIndex = 400;
    roi.startChannel = static_cast<int32_t>(plot->channels.at(200));
    roi.endChannel = static_cast<int32_t>(plot->channels.at(400));
    roi.label = QStringLiteral("peak");
    plot->rois.push_back(roi);
    plot->setRoiFitMethod(0, FitLmGaussian);
    ASSERT_TRUE(plot->rois[0].hasFit());
    const double centroidUncertainty = plot->rois[0].fitCentroidUncertainty;
    EXPECT_GT(centroidUncertainty, 0.0);
    EXPECT_NEAR(plot->rois[0].fitCentroid, 30.0 / 0.1, 3.0 * centroidUncertainty);
    EXPECT_FALSE(document->isSaved());
    EXPECT_TRUE(document->reportView->toPlainText().contains("ROI-1: peak"));

    const QString saved = homePath("run.ostrel");
    answerFileDialog(saved);
    analyzer.save(document);
    ASSERT_TRUE(document->isSaved());
    analyzer.findChild<QMdiArea*>()->closeAllSubWindows();
    runDeferredDeletes();
    ASSERT_TRUE(documentsOf(analyzer).isEmpty());

    analyzer.openFile(saved);
    ASSERT_EQ(documentsOf(analyzer).size(), 1);
    const OstrelanalyzerWidget* reopened = documentsOf(analyzer).first();
    EXPECT_EQ(reopened->plot->acquisitionStart, measured);
    EXPECT_EQ(pointsOf(reopened->plot->channels, reopened->plot->counts), truth);
    ASSERT_EQ(reopened->plot->rois.size(), 1u);
    EXPECT_NEAR(reopened->plot->rois[0].fitCentroid, 300.0, 3.0 * centroidUncertainty);
    EXPECT_TRUE(reopened->reportView->toPlainText().contains("1/4/27 1:05 PM"))
        << reopened->reportView->toPlainText().toStdString();
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
