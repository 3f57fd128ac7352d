// Times report entries of an analysis document shown in its report view.
// First the 301st entry, an ROI report of 50 ROIs after 300 such entries,
// added to the view's document against setting the whole page again (what
// every entry cost before). Then the full report of a fresh document with the
// logo and the plot image. Each time covers building the section, adding it
// to the view and laying out and painting the view scrolled to its end.
#include "analysis/reportlog.h"
#include "analysis/reportsections.h"
#include "bench/benchfigures.h"
#include "trazor/ctrazor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchFigures::median;

constexpr int roiCount = 50;
constexpr int earlierEntries = 300;
constexpr int channelCount = 4096;
constexpr int samples = 5;
constexpr int wholePageSamples = 3;
const QString programFolder = QStringLiteral(OSTREL_ANALYSIS_PROGRAM_DIR);

struct Document {
    CTrazor trazor;
    ReportInput input;

    Document()
    {
        std::mt19937 random(2024);
        std::vector<double> x(channelCount);
        std::vector<double> y(channelCount);
        for (int i = 0; i < channelCount; ++i) {
            const double mean = 40.0 + 900.0 * std::exp(-0.5 * std::pow((i - 1200.0) / 25.0, 2))
                                + 300.0 * std::exp(-0.5 * std::pow((i - 2900.0) / 40.0, 2));
            x[i] = i;
            y[i] = std::poisson_distribution<int>(mean)(random);
        }
        trazor.setCurveData(x.data(), y.data(), channelCount, 4);
        trazor.setLineAttribute(CTrazor::ltLine, Qt::black, 1, 4);

        input.fileName = QStringLiteral("/home/lab/spectra/soil_sample_17.ostrel");
        input.deviceInfo.productName = QStringLiteral("GammaProbe 3");
        input.deviceInfo.manufacturer = QStringLiteral("DRAVIK");
        input.deviceInfo.firmwareVersion = QStringLiteral("2.1.0");
        input.deviceInfo.serialNumber = QStringLiteral("SN1234");
        input.deviceInfo.productionDate = QStringLiteral("20240131");
        input.deviceInfo.userId = QStringLiteral("lab 7");
        input.acquisitionStart = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
        input.channelCount = channelCount;
        input.secondsPerChannel = 1.0;
        input.intercept = 0.5;
        input.slope = 2.25;
        for (int i = 0; i < roiCount; ++i) {
            RoiRecord roi;
            roi.startChannel = 60 * i + 10;
            roi.endChannel = roi.startChannel + 40;
            roi.label = QStringLiteral("peak_%1").arg(i + 1);
            roi.integral = 1000.0 + 37.5 * i;
            roi.background = 210.25;
            roi.fitCentroid = roi.startChannel + 20;
            roi.fitWidth = 6.5;
            roi.fitArea = 980.0 + 36.0 * i;
            roi.fitMethod = i % 4;
            roi.reducedChiSquare = 0.05 * (i + 1);
            input.rois << roi;
        }
        input.trazor = &trazor;
    }

    QString section(int code) const { return ReportSections(input, ReportSettings(), programFolder).sectionForCode(code); }
};

struct View {
    QTextEdit edit;
    explicit View(int x)
    {
        edit.setReadOnly(true);
        edit.setGeometry(x, 0, 900, 500);
        edit.show();
        QApplication::processEvents();
    }
    void paint() { edit.viewport()->repaint(); }
};

// One entry's milliseconds: building its section, adding it to the view with
// the layout down to the view's end, and painting the view.
struct EntryTime {
    double section = 0;
    double add = 0;
    double paint = 0;
    double total() const { return section + add + paint; }
};

template <typename Add>
EntryTime timeEntry(const Document& document, int code, View& view, Add add)
{
    EntryTime time;
    QElapsedTimer timer;
    timer.start();
    const QString section = document.section(code);
    time.section = BenchFigures::milliseconds(timer);
    timer.restart();
    add(section);
    time.add = BenchFigures::milliseconds(timer);
    timer.restart();
    view.paint();
    time.paint = BenchFigures::milliseconds(timer);
    return time;
}

EntryTime medianTime(const std::vector<EntryTime>& times)
{
    std::vector<double> section, add, paint;
    for (const EntryTime& t : times) {
        section.push_back(t.section);
        add.push_back(t.add);
        paint.push_back(t.paint);
    }
    return {median(section), median(add), median(paint)};
}

void printTime(const char* name, const EntryTime& t)
{
    std::printf("%-34s %9.1f %11.1f %9.1f %10.1f\n", name, t.section, t.add, t.paint, t.total());
}

const char* const header = "%-34s %9s %11s %9s %10s\n";

} // namespace

int main(int argc, char** argv)
{
    BenchFigures::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("DRAVIK");
    QApplication::setApplicationName("OstrelReportBench");

    Document document;
    View ours(0);
    ReportLog log(&ours.edit);
    for (int i = 0; i < earlierEntries; ++i) {
        log.append(document.section(4));
        ours.paint();
    }
    const QString bodyBefore = log.reportHtml();

    // The 301st entry (and a few after it, for a steadier figure) our way.
    std::vector<EntryTime> appended;
    for (int s = 0; s < samples; ++s)
        appended.push_back(timeEntry(document, 4, ours, [&](const QString& section) { log.append(section); }));

    // The same entries the whole-page way: the page of all entries so far set
    // as the view's HTML at every entry, and the view moved to its end.
    View whole(950);
    QString body = bodyBefore;
    std::vector<EntryTime> wholePage;
    for (int s = 0; s < wholePageSamples; ++s) {
        wholePage.push_back(timeEntry(document, 4, whole, [&](const QString& section) {
            body += "<br><hr class=s1>\n<h4>" + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                    + "</h4>\n" + section;
            whole.edit.setHtml(ReportLog::pageOf(body));
            whole.edit.moveCursor(QTextCursor::End);
        }));
    }

    std::printf("Report entry 301: an ROI report of %d ROIs after %d of them (%lld characters of body)\n", roiCount,
                earlierEntries, static_cast<long long>(bodyBefore.size()));
    std::printf("(milliseconds; entry 301, then the median of entries 301 to %d)\n\n", earlierEntries + samples);
    std::printf(header, "", "section", "add+layout", "paint", "total");
    printTime("added to the view's document", appended.front());
    printTime("  median", medianTime(appended));
    printTime("whole page set again", wholePage.front());
    printTime("  median", medianTime(wholePage));
    std::printf("%-34s %42.0fx\n", "faster, entry 301", wholePage.front().total() / appended.front().total());
    std::printf("%-34s %42.0fx\n\n", "faster, median", medianTime(wholePage).total() / medianTime(appended).total());

    // The full report of a fresh document, then its plot image.
    std::vector<EntryTime> full;
    std::vector<EntryTime> plot;
    std::vector<double> both;
    for (int s = 0; s < samples; ++s) {
        View fresh(0);
        ReportLog freshLog(&fresh.edit);
        const auto add = [&](const QString& section) { freshLog.append(section); };
        full.push_back(timeEntry(document, 0, fresh, add));
        plot.push_back(timeEntry(document, 7, fresh, add));
        both.push_back(full.back().total() + plot.back().total());
    }
    std::printf("Full report of a fresh document with %d ROIs and the logo, then its plot image\n", roiCount);
    std::printf("(milliseconds, median of %d)\n\n", samples);
    std::printf(header, "", "section", "add+layout", "paint", "total");
    printTime("full report (code 0)", medianTime(full));
    printTime("plot image, 1600 x 900 (code 7)", medianTime(plot));
    std::printf("%-34s %42.1f\n", "full report with the plot image", median(both));
    return 0;
}
