// The analysis program's files, timed.
//
// Import of a spectra file over 12 probes (two units of six): the streaming
// import against the whole file parsed into a DOM and walked, both giving
// the 12 records with their steps and counts. Two files:
// - 1,000,000 DATA elements: both ways alternately in this process, their
//   records compared;
// - 10,000,000 DATA elements (about 400 MB), read once beforehand so that it
//   is cached and the figure is the reader's own: the streaming import in
//   this process, the DOM way once in a process of its own (it needs some
//   GB).
// The peak memory of each way is measured in a process of its own (VmHWM).
//
// A document file of 65,536 points and 50 fitted ROIs: written and read.
//
//   bench_analysisfiles                        the whole benchmark
//   bench_analysisfiles --memory ours|dom F    one import of file F, prints the
//                                              peak before and after, and the seconds
#include "analysis/documentfile.h"
#include "analysis/spectrafileimport.h"
#include "bench/benchfigures.h"
#include "tests/analysis/domspectraimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::peakKilobytes;
using BenchFigures::seconds;

// These two give the 12 probe blocks of every generated file: the share of DATA in
// writeSpectraFile, the probe count in the printed tables and the check of the large import all
// follow from their product.
constexpr int unitCount = 2;
constexpr int probesPerUnit = 6;
// The table labels "median of 5" are fixed text, so they have to change together with this number.
constexpr int rounds = 5;

// A spectra file as the acquisition program writes it: every probe block
// with its device block, calibration and an equal share of the DATA.
void writeSpectraFile(const QString& path, int dataElements)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray text = "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n"
                      "    <STARTDATE>2024-05-02T09:15:00</STARTDATE>\n"
                      "    <LASTDATE>2024-05-04T18:20:33</LASTDATE>\n";
    // The division drops a remainder that the last probe takes up. With 1,000,000 elements each
    // probe gets 83,333 and the last one 1,000,000 - 11 * 83,333 = 83,337, so the file holds
    // exactly the number asked for. Either share is above ImportedProbe::maximumPoints, so an
    // import keeps 65,536 steps of each probe, taken from the end.
    const int perProbe = dataElements / (unitCount * probesPerUnit);
    int written = 0;
    for (int unit = 0; unit < unitCount; ++unit) {
        // The unit ids come out as 1701 and 1702. MASTER is 1 in the first unit and 0 in the
        // second, so the compared records cover both values.
        text += "    <VARNOK_170" + QByteArray::number(unit + 1) + ">\n        <SETTINGS>\n"
            "            <DWELL>0.100000</DWELL>\n            <MAXSTEPS>0</MAXSTEPS>\n            <MASTER>"
            + (unit == 0 ? "1" : "0") + "</MASTER>\n        </SETTINGS>\n";
        for (int port = 0; port < probesPerUnit; ++port) {
            // The hyphen keeps the serial in one piece: an id is the field after the first "_" of
            // the block's name, so PROBE_P1-0 gives the id P1-0, while an underscore here would
            // cut it short.
            const QByteArray serial = "P" + QByteArray::number(unit + 1) + "-" + QByteArray::number(port);
            text += "        <PROBE_" + serial + ">\n            <DEVICE>\n"
                "                <PRODUCTNAME>Sidral-VR 2</PRODUCTNAME>\n"
                "                <MANUFACTURER>Dravik</MANUFACTURER>\n"
                "                <SN>" + serial + "</SN>\n"
                "                <FIRMWARE>2.1.0</FIRMWARE>\n"
                "                <PRODUCTIONDATE>20230117</PRODUCTIONDATE>\n"
                "                <NAME>Lab1</NAME>\n                <HVVALUE>1000</HVVALUE>\n"
                "                <COARSEGAIN>1</COARSEGAIN>\n                <FINEGAIN>2048</FINEGAIN>\n"
                "                <SCALLD>100</SCALLD>\n                <SCAULD>2047</SCAULD>\n"
                "                <INTMODE>0</INTMODE>\n            </DEVICE>\n            <CALIBRATION>\n"
                "                <INTERCEPT>0.000000</INTERCEPT>\n                <SLOPE>1.000000</SLOPE>\n"
                "            </CALIBRATION>\n            <SPECTRUM>\n";
            const bool last = unit == unitCount - 1 && port == probesPerUnit - 1;
            const int count = last ? dataElements - written : perProbe;
            // Steps start again at 0 in each probe and rise by one, so no DATA element is passed
            // over for being out of order.
            for (int step = 0; step < count; ++step) {
                // The product needs 64 bits: in the large file the last step is 833,336, and times
                // 7919 that is about 6.6 billion, beyond an int. The remainder keeps counts within
                // 0 to 4000; step 1 gives 3918 at port 0 and 3949 at port 1. The unit does not
                // enter, so equal ports of both units carry the same counts.
                text += "                <DATA>" + QByteArray::number(step) + ' '
                    + QByteArray::number((static_cast<qint64>(step) * 7919 + port * 31) % 4001) + "</DATA>\n";
                // The text goes out whenever it passes 1 MiB, so that the 400 MB file is never
                // held in memory as a whole. What is left after the last flush is written at the
                // end of the function.
                if (text.size() > (1 << 20)) {
                    file.write(text);
                    text.clear();
                }
            }
            written += count;
            text += "            </SPECTRUM>\n        </PROBE_" + serial + ">\n";
        }
        text += "    </VARNOK_170" + QByteArray::number(unit + 1) + ">\n";
    }
    text += "</OSTREL>\n";
    // The file is closed, and its buffer flushed, when it goes out of scope on return; the callers
    // measure its size and read it only after that.
    file.write(text);
}

DocumentFileContent document()
{
    DocumentFileContent content;
    content.startDate = QDateTime(QDate(2024, 5, 2), QTime(9, 15));
    content.secondsPerChannel = 0.1;
    content.deviceInfo.serialNumber = "P1-0";
    content.deviceInfo.userId = "Lab1";
    SpectrumSection& section = content.section;
    section.channels.resize(65536);
    section.counts.resize(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        section.channels[i] = i;
        // Unsigned arithmetic without overflow: 65,535 * 7919 is about 519 million. The counts lie
        // within 0 to 4000.
        section.counts[i] = (i * 7919u) % 4001u;
    }
    // The index of the last of the 65,536 points, counted from 0.
    section.workingRegionEnd = 65535;
    for (int r = 0; r < 50; ++r) {
        RoiRecord roi;
        // Index and channel can share a value because channel i sits at index i. The ROIs are 1000
        // apart and 121 points long, so they do not overlap, and the last one (r = 49) covers
        // 49,100 to 49,220, well inside the spectrum.
        roi.startIndex = roi.startChannel = 1000 * r + 100;
        roi.endIndex = roi.endChannel = 1000 * r + 220;
        roi.label = QStringLiteral("peak_%1").arg(r + 1);
        roi.integral = 1234.5 + r;
        roi.integralUncertainty = 35.136;
        roi.background = 8000.25;
        roi.backgroundUncertainty = 89.4;
        roi.fitArea = 1200.75;
        roi.fitHeight = 95.5;
        roi.fitCentroid = roi.startChannel + 60;
        roi.fitWidth = 12.25;
        roi.reducedChiSquare = 1.07;
        // Both ends count: 121 values, one for each point from startIndex to endIndex.
        for (int p = 0; p <= 120; ++p) {
            roi.backgroundData.push_back(66.0 + p * 0.01);
            // A Gaussian on a flat base of 66, in line with the fit results above: its top at p =
            // 60 is the centroid, 95.5 the height, and the variance of 150 gives a width of about
            // 12.25.
            roi.fitData.push_back(66.0 + 95.5 * std::exp(-0.5 * (p - 60) * (p - 60) / 150.0));
        }
        section.rois.push_back(roi);
    }
    return content;
}

int memoryRun(const QString& way, const QString& path)
{
    // The peak is a high-water mark that never falls, so it has to be read before the import; the
    // difference to the later reading is what the import added to the program's start.
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    // Any word other than "ours" selects the DOM way.
    const SpectraFileImport result = way == "ours" ? importSpectraFile(path) : DomSpectraImport::import(path);
    const double time = seconds(timer);
    // childImport picks the first three fields by position, separated by single spaces; the
    // fourth, the number of probes, is for someone running this mode by hand.
    std::printf("%ld %ld %.6f %zu\n", before, peakKilobytes(), time, result.probes.size());
    return 0;
}

// One import in a process of its own: its peak memory before and after the
// import (kB), and the import's seconds.
struct ChildImport {
    long before = 0;
    long peak = 0;
    double seconds = 0.0;
};

// Starts this same program with --memory, which main hands to memoryRun. The seconds are taken by
// the child around the import alone, so starting the process is not part of them.
ChildImport childImport(const char* way, const QString& path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--memory", way, path});
    // -1 waits without a limit; the default of 30 seconds could end the wait during a long DOM
    // import.
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    // value() gives an empty field where the output has too few, which reads as 0.
    return {fields.value(0).toLong(), fields.value(1).toLong(), fields.value(2).toDouble()};
}

// Decimal megabytes, for file sizes and MB/s; the peak columns instead divide kilobytes by 1024.
double megabytes(qint64 bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

// Reads the whole file once, so that the timed imports find it cached.
void readThrough(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray block(1 << 20, Qt::Uninitialized);
    // read() gives 0 at the end of the file and -1 on an error, and both end the loop.
    while (file.read(block.data(), block.size()) > 0) {
    }
}

bool sameRecords(const SpectraFileImport& a, const SpectraFileImport& b)
{
    // Equal sizes are needed before the loop, which indexes both vectors by the same i.
    if (a.probes.size() != b.probes.size())
        return false;
    for (std::size_t i = 0; i < a.probes.size(); ++i)
        if (DomSpectraImport::describe(a.probes[i]) != DomSpectraImport::describe(b.probes[i]))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Must come before any of the benchmark's own work, so that the child's peak holds little
    // besides the one import.
    if (argc == 4 && QByteArray(argv[1]) == "--memory")
        return memoryRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    // Deletes itself with whatever is still in it when main returns, the document file included.
    const QTemporaryDir folder;
    const QString spectra = QDir(folder.path()).filePath("spectrum_1701-1702_20240502_091500.vetra");
    writeSpectraFile(spectra, 1000000);
    readThrough(spectra);
    const double size = megabytes(QFileInfo(spectra).size());

    std::vector<double> oursTimes;
    std::vector<double> domTimes;
    bool same = true;
    std::size_t points = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const SpectraFileImport ours = importSpectraFile(spectra);
        oursTimes.push_back(seconds(timer));
        // Reset in every round, so that the figure printed is that of one import: 12 * 65,536 =
        // 786,432 points.
        points = 0;
        for (const ImportedProbe& probe : ours.probes)
            points += probe.steps.size();
        if (round < 2) { // the DOM way is slow: two rounds are enough
            timer.restart();
            const SpectraFileImport dom = DomSpectraImport::import(spectra);
            domTimes.push_back(seconds(timer));
            // Runs after both times are taken, so comparing costs neither way anything. The
            // outcome is checked separately because sameRecords looks at the probes only. Once
            // false, it stays false.
            same = same && ours.outcome == SpectraFileImport::Outcome::Imported && sameRecords(ours, dom);
        }
    }
    const double oursTime = median(oursTimes);
    // The better of the two rounds, which favours the DOM way and so keeps the printed speed-up on
    // the low side.
    const double domTime = *std::min_element(domTimes.begin(), domTimes.end());
    std::printf("Import of a spectra file: 1000000 DATA elements, %d probes, %.1f MB, %zu points imported\n",
                unitCount * probesPerUnit, size, points);
    std::printf("  %-36s %8s %8s %12s\n", "", "seconds", "MB/s", "peak MB");
    const ChildImport oursPeak = childImport("ours", spectra);
    const ChildImport domPeak = childImport("dom", spectra);
    std::printf("  %-36s %8.3f %8.0f %7.1f (+%.1f)\n", "streaming (median of 5)", oursTime, size / oursTime,
                oursPeak.peak / 1024.0, (oursPeak.peak - oursPeak.before) / 1024.0);
    std::printf("  %-36s %8.3f %8.0f %7.1f (+%.1f)\n", "DOM parse + walk (best of 2)", domTime, size / domTime,
                domPeak.peak / 1024.0, (domPeak.peak - domPeak.before) / 1024.0);
    // The goals are only printed: neither a missed goal nor differing records change the exit
    // code, so the text has to be read.
    std::printf("  speed-up %.1fx%s; goals: under 0.4 s, 8x, under 100 MB added\n\n", domTime / oursTime,
                same ? ", same records" : ", RECORDS DIFFER");
    // Only now, since the two child processes read the file as well; removing it makes room for
    // the large one.
    QFile::remove(spectra);

    const QString large = QDir(folder.path()).filePath("spectrum_1701-1702_20240504_182033.vetra");
    writeSpectraFile(large, 10000000);
    readThrough(large);
    const double largeSize = megabytes(QFileInfo(large).size());
    std::vector<double> largeTimes;
    bool largeImported = true;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const SpectraFileImport ours = importSpectraFile(large);
        largeTimes.push_back(seconds(timer));
        // Outcome and number of probes stand in for the comparison of records here, as the DOM
        // import runs in another process and hands back only figures.
        largeImported = largeImported && ours.outcome == SpectraFileImport::Outcome::Imported
            && ours.probes.size() == static_cast<std::size_t>(unitCount * probesPerUnit);
    }
    const double largeTime = median(largeTimes);
    const ChildImport largePeak = childImport("ours", large);
    const ChildImport largeDom = childImport("dom", large);
    std::printf("Import of a cached spectra file: 10000000 DATA elements, %d probes, %.1f MB%s\n",
                unitCount * probesPerUnit, largeSize, largeImported ? "" : ", NOT IMPORTED");
    std::printf("  %-36s %8s %8s %12s\n", "", "seconds", "MB/s", "peak MB");
    std::printf("  %-36s %8.3f %8.0f %7.1f (+%.1f)\n", "streaming (median of 5)", largeTime, largeSize / largeTime,
                largePeak.peak / 1024.0, (largePeak.peak - largePeak.before) / 1024.0);
    std::printf("  %-36s %8.3f %8.0f %7.1f (+%.1f)\n", "DOM parse + walk (once, own process)", largeDom.seconds,
                largeSize / largeDom.seconds, largeDom.peak / 1024.0, (largeDom.peak - largeDom.before) / 1024.0);
    std::printf("  speed-up %.1fx; goals: at least 1000 MB/s, peak under 50 MB\n\n", largeDom.seconds / largeTime);
    QFile::remove(large);

    const DocumentFileContent content = document();
    const QString path = QDir(folder.path()).filePath("document.ostrel");
    std::vector<double> saveTimes;
    std::vector<double> loadTimes;
    bool loaded = true;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Every round writes over the same path, and the load that follows reads what this round
        // saved.
        const bool saved = writeDocumentFile(path, content);
        saveTimes.push_back(seconds(timer));
        timer.restart();
        const DocumentFileLoad load = readDocumentFile(path);
        loadTimes.push_back(seconds(timer));
        // Checked outside both timed stretches. The counts are compared value by value, the ROIs
        // by their number only.
        loaded = loaded && saved && load.loaded() && load.content.section.counts == content.section.counts
            && load.content.section.rois.size() == content.section.rois.size();
    }
    std::printf("Document file: 65536 points, 50 fitted ROIs, %.1f MB (median of %d)\n",
                static_cast<double>(QFileInfo(path).size()) / 1e6, rounds);
    std::printf("  save %.1f ms, load %.1f ms%s; goals: under 60 ms each\n", median(saveTimes) * 1e3,
                median(loadTimes) * 1e3, loaded ? "" : "   LOAD DIFFERS");
    return 0;
}
