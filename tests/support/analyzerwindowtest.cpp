/*
 * Drives an analyzer main window from tests: a fresh window for each test, documents put into it,
 * and lookups of what it shows. measuredDocument builds on addDocument and roiOver to give a
 * document with a synthetic peak and a fitted region. The helpers work through the window that
 * SetUp makes, so they are of use only until TearDown resets it.
 */
#include "tests/support/analyzerwindowtest.h"

#include "analysis/analyzerstartup.h"
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "analysis/roi/roifit.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QTime>

#include <cmath>

void AnalyzerWindowTest::SetUp()
{
    AnalyzerStartup::prepareApplication();
    makeWindow();
}

void AnalyzerWindowTest::TearDown()
{
    window.reset();
    runDeferredDeletes();
}

QMdiSubWindow* AnalyzerWindowTest::windowOf(const OstrelanalyzerWidget* document) const
{
    for (QMdiSubWindow* each : subWindows())
        if (each->widget() == document)
            return each;
    return nullptr;
}

QString AnalyzerWindowTest::statusMessage() const
{
    return window->statusBar()->findChild<QLabel*>("messageLabel")->text();
}

OstrelanalyzerWidget* AnalyzerWindowTest::addDocument(const QString& name, bool saved)
{
    // Name and saved state are set before the window receives the document, so addDocument already
    // sees both.
    auto* document = new OstrelanalyzerWidget(window.get());
    document->setCurrentFile(name);
    document->setDocumentSaved(saved);
    window->addDocument(document);
    return document;
}

OstrelanalyzerWidget* AnalyzerWindowTest::measuredDocument(const QString& name)
{
    OstrelanalyzerWidget* document = addDocument(name, true);
    std::vector<uint32_t> channels;
    std::vector<uint32_t> counts;
    for (uint32_t channel = 0; channel < 200; ++channel) {
        channels.push_back(channel);
        const double x = (double(channel) - 90.0) / 6.0;
        // A Gaussian of height 900 and sigma 6 centred on channel 90, over a flat 20: channel 90
        // holds 920, channel 96 holds 566.
        counts.push_back(20u + static_cast<uint32_t>(std::lround(900.0 * std::exp(-0.5 * x * x))));
    }
    document->setSpectrumData(channels, counts);
    OstrelanalyzerSpectrumPlotWidget* plot = document->plot;
    plot->acquisitionStart = QDateTime(QDate(2024, 5, 2), QTime(9, 15));
    plot->setTimeCalibration(0.1, 2000, false);
    plot->setCalibration(-2.5, 0.25);
    document->deviceInfo.serialNumber = QStringLiteral("P23");
    document->deviceInfo.userId = QStringLiteral("Lab1");
    document->deviceInfo.productName = QStringLiteral("Sidral-VR 2");
    // Channels 60 to 120 reach five sigma to each side of the peak, where the counts are back to
    // 20.
    plot->rois.push_back(roiOver(plot->channels, plot->counts, 60, 120, QStringLiteral("peak_1")));
    document->setDocumentSaved(false);
    return document;
}

// first and last are indexes into the vectors, both inclusive; at() throws when one is out of
// range, a negative one included.
RoiRecord AnalyzerWindowTest::roiOver(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
                                      int first, int last, const QString& label)
{
    RoiRecord roi;
    roi.startIndex = first;
    roi.endIndex = last;
    roi.startChannel = static_cast<int32_t>(channels.at(static_cast<std::size_t>(first)));
    roi.endChannel = static_cast<int32_t>(channels.at(static_cast<std::size_t>(last)));
    roi.label = label;
    roi.fitMethod = FitLmGaussian;
    fitRoi(roi, channels, counts);
    return roi;
}

bool AnalyzerWindowTest::saveAs(OstrelanalyzerWidget* document, const QString& path)
{
    document->setCurrentFile(path);
    return window->saveFile(document, path);
}
