// Times one save of the spectra file that adds 10 seconds of data (100 steps
// of 0.1 s on each of 12 probes of two simulated units) to files of 10,000,
// 100,000 and 1,000,000 DATA elements: the main window's save, which keeps
// the file in memory between saves, against parsing the whole file into a
// DOM and writing it all again. Both ways write the same points, and the
// files they give are compared after every save. Also times the first save
// after a start, which reads the file once: the quick split of a file as the
// program writes it, against the general XML reader (the same file with a
// comment after its root, which the quick split leaves to that reader), and
// the load alone of each (SpectraFileDocument::load, the bytes looked over for
// markup beyond the readers' limits included). Then measures the peak memory
// (VmHWM) of each way in a process of its own.
// Last, times the load of a current file nested deep inside its DEVICE
// (10,000 levels; 1 MB of one nesting; 1 MB of nestings as deep as the
// readers take) or with attributes there (1 MB of them on one tag; 1 MB of
// tags of as many as the readers take) beside the goal of 0.5 s and what the
// load did before: the whole DOM's parse, or a stream reader's pass.
//
//   bench_spectrafile                       the whole benchmark
//   bench_spectrafile --nesting             only the loads of nested files and
//                                           of attributes
//   bench_spectrafile --memory ours|dom F   one way on file F, prints its peak
#include "acquisition/ostrelmainwindow.h"
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelsettings.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "bench/benchfigures.h"
#include "acquisition/spectrafiledocument.h"
#include "common/applicationsetup.h"
#include "common/xmldepth.h"
#include "kovlink/kovlink_control.h"
#include "tests/acquisition/domspectrafile.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::peakKilobytes;
using BenchFigures::seconds;

constexpr int probesPerUnit = 6;
constexpr int probeCount = 12;
constexpr int stepsPerSave = 100; // 10 s of 0.1 s steps
constexpr int rounds = 3;
const char* const unitString = "1701-1702";

std::string configuration()
{
    std::string json = R"({"seed": 3, "units": [)";
    for (int unit = 0; unit < 2; ++unit) {
        json += std::string(unit ? "," : "") + R"({"serial": "170)" + std::to_string(unit + 1) + R"(", "mode": ")"
            + (unit ? "slave" : "master") + R"(", "scaPower": true, "dwellTime": 0.1, "probes": [)";
        for (int port = 0; port < probesPerUnit; ++port)
            json += std::string(port ? "," : "") + R"({"port": )" + std::to_string(port) + R"(, "serialNumber": "P)"
                + std::to_string(unit + 1) + "-" + std::to_string(port) + R"("})";
        json += "]}";
    }
    return json + "]}";
}

// The acquisition program on the two units, with their 12 plots.
struct Program {
    OstrelMainWindow window;
    std::vector<OstrelSpectrumPlotWidget*> plots;
    int nextStep = 0;

    Program()
    {
        std::string error;
        if (!kovlink::control::loadConfiguration(configuration(), &error))
            std::fprintf(stderr, "configuration: %s\n", error.c_str());
        kovlink::control::useManualClock();
        window.onConnectTriggered();
        for (OstrelWidget* unit : window.connectedUnits())
            for (OstrelProbeWidget* probe : unit->probes)
                plots.push_back(probe->spectrumPlot);
    }

    // The next steps on every plot, all with counts.
    void feed(int steps)
    {
        for (int s = 0; s < steps; ++s, ++nextStep)
            for (std::size_t p = 0; p < plots.size(); ++p)
                plots[p]->addDataPoint(nextStep, static_cast<uint>((nextStep * 7 + static_cast<int>(p)) % 997 + 1));
    }
    void continueWith(const QString& path)
    {
        OstrelSettings::currentSpectraFile.write(path);
        OstrelSettings::currentSpectraUnits.write(QLatin1String(unitString));
    }
    // The steps a file of the program holds per probe: the next step to feed.
    void stepsFrom(int stepsPerProbe) { nextStep = stepsPerProbe; }
};

QByteArray content(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString filePath(const QDir& folder, int elements, const char* way)
{
    return folder.filePath(QStringLiteral("spectrum_%1_%2_%3.vetra").arg(unitString).arg(elements).arg(way));
}

// A file of the program with stepsPerProbe steps on each probe, written by
// the program itself in saves of 10,000 steps.
void makeFile(const QString& path, int stepsPerProbe)
{
    QFile::remove(path);
    Program program;
    program.continueWith(path); // not there yet: the first save begins a new file
    while (program.nextStep < stepsPerProbe) {
        program.feed(std::min(10000, stepsPerProbe - program.nextStep));
        program.window.saveSpectrumFile(QString());
    }
    QFile::rename(OstrelSettings::currentSpectraFile.read(), path);
}

// The first save of a program started on a copy of source that only the
// general reader reads: a comment follows its root.
double firstSaveWithGeneralReader(const QString& path, const QString& source, int stepsPerProbe)
{
    QFile::remove(path);
    QFile::copy(source, path);
    QFile file(path);
    file.open(QIODevice::Append);
    file.write("<!-- read by the general reader -->\n");
    file.close();
    Program program;
    program.stepsFrom(stepsPerProbe);
    program.continueWith(path);
    malloc_trim(0);
    QElapsedTimer timer;
    timer.start();
    program.window.saveSpectrumFile(QString());
    return seconds(timer);
}

// The median seconds of three loads of the file at path.
double loadSeconds(const QString& path)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        SpectraFileDocument document;
        malloc_trim(0);
        QElapsedTimer timer;
        timer.start();
        document.load(path);
        times.push_back(seconds(timer));
    }
    return median(times);
}

int memoryRun(const QString& way, const QString& path)
{
    const int stepsPerProbe = QFileInfo(path).baseName().section('_', 2, 2).toInt() / probeCount;
    Program program;
    program.stepsFrom(stepsPerProbe);
    const long before = peakKilobytes();
    program.feed(stepsPerSave);
    if (way == QLatin1String("ours")) {
        program.continueWith(path);
        program.window.saveSpectrumFile(QString());
    } else {
        DomSpectraFile::save(path, program.window.connectedUnits());
    }
    std::printf("%ld %ld\n", before, peakKilobytes());
    return 0;
}

std::pair<long, long> measuredPeak(const char* way, const QString& source, const QString& copy)
{
    QFile::remove(copy);
    QFile::copy(source, copy);
    return BenchFigures::childPeakKilobytes({"--memory", way, copy});
}

// A current file of the program with what is given inside the DEVICE of its
// probe block (DEVICE at depth 4).
QByteArray withinDevice(const QByteArray& nested)
{
    return "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n    <VARNOK_1701>\n        <PROBE_P1-0>\n"
           "            <DEVICE>"
        + nested
        + "</DEVICE>\n            <SPECTRUM>\n                <DATA>0 1</DATA>\n                <DATA>1 2</DATA>\n"
          "            </SPECTRUM>\n        </PROBE_P1-0>\n    </VARNOK_1701>\n</OSTREL>\n";
}

void printNestedLoads(const QDir& folder)
{
    constexpr double goalMilliseconds = 500;
    constexpr int deviceDepth = 4;
    std::printf("\nLoading a current file nested deep inside DEVICE, or with attributes there "
                "(SpectraFileDocument::load, median milliseconds)\n");
    std::printf("%-30s %9s %10s %8s %12s %12s\n", "file", "size KB", "load", "goal", "result", "before");
    const QString path = folder.filePath(QStringLiteral("nested.vetra"));
    for (const BenchFigures::BoundedReadCase& row : BenchFigures::boundedReadCases(withinDevice, deviceDepth)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(row.content);
        file.close();
        SpectraFileDocument::LoadResult result = SpectraFileDocument::LoadResult::Loaded;
        const double load = BenchFigures::millisecondsPerRun([&] {
            SpectraFileDocument document;
            result = document.load(path);
        });
        const QByteArray before = BenchFigures::beforeMilliseconds(row, [&] {
            QDomDocument document;
            document.setContent(row.content);
        });
        std::printf("%-30s %9.1f %10.2f %8.0f %12s %12s%s\n", row.name, row.content.size() / 1000.0, load,
                    goalMilliseconds, result == SpectraFileDocument::LoadResult::Loaded ? "loaded" : "damaged",
                    before.constData(), load < goalMilliseconds ? "" : "   OVER THE GOAL");
    }
    std::printf("(before: the whole DOM's parse that the load did for nesting, the median; one pass of the stream\n"
                " reader that the general reader ran through the attributes; not run: the whole DOM's parse of one\n"
                " nesting of 1 MB overflows the stack)\n");
}

} // namespace

int main(int argc, char** argv)
{
    BenchFigures::useOffscreenUnlessSet();
    // The settings store and the saving folders of a home of its own.
    const bool child = argc == 4 && QByteArray(argv[1]) == "--memory";
    std::unique_ptr<QTemporaryDir> home;
    if (!child) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home->path().toLocal8Bit());
    }
    QApplication application(argc, argv);
    ApplicationSetup::initApplication("Ostrel bench");
    OstrelSettings::spectraSavingFolder.write(QDir::homePath());
    if (child)
        return memoryRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    const QDir folder(home->path());
    if (argc == 2 && QByteArray(argv[1]) == "--nesting") {
        printNestedLoads(folder);
        return 0;
    }
    const int sizes[] = {10000, 100000, 1000000};
    struct Loads {
        int elements;
        double quick;
        double general;
    };
    std::vector<Loads> loads;
    std::printf("One save adding %d steps on each of %d probes, median of %d saves (seconds)\n", stepsPerSave,
                probeCount, rounds);
    std::printf("%10s %10s %12s %12s %9s %12s %15s\n", "DATA", "file MB", "kept", "whole DOM", "speed-up",
                "first save", "general reader");
    for (const int elements : sizes) {
        const int stepsPerProbe = elements / probeCount;
        const QString source = filePath(folder, elements, "source");
        makeFile(source, stepsPerProbe);
        const QString ours = filePath(folder, elements, "ours");
        const QString dom = filePath(folder, elements, "dom");
        for (const QString& copy : {ours, dom}) {
            QFile::remove(copy);
            QFile::copy(source, copy);
        }
        const QString general = filePath(folder, elements, "general");
        const double firstSaveGeneral = firstSaveWithGeneralReader(general, source, stepsPerProbe);
        loads.push_back(Loads{elements, loadSeconds(source), loadSeconds(general)});

        Program program;
        program.stepsFrom(stepsPerProbe);
        program.continueWith(ours);
        malloc_trim(0);
        QElapsedTimer timer;
        timer.start();
        program.window.saveSpectrumFile(QString()); // reads the file once
        const double firstSave = seconds(timer);
        DomSpectraFile::save(dom, program.window.connectedUnits()); // the same save the DOM way
        malloc_trim(0);

        std::vector<double> oursTimes;
        std::vector<double> domTimes;
        bool same = true;
        for (int round = 0; round < rounds; ++round) {
            program.feed(stepsPerSave);
            timer.restart();
            DomSpectraFile::save(dom, program.window.connectedUnits());
            domTimes.push_back(seconds(timer));
            // The heap that the DOM way left is tidied up here, untimed, so
            // that the save after it does not pay for it.
            malloc_trim(0);
            timer.restart();
            program.window.saveSpectrumFile(QString());
            oursTimes.push_back(seconds(timer));
            same = same && DomSpectraFile::withoutDates(content(ours)) == DomSpectraFile::withoutDates(content(dom));
        }
        const double oursTime = median(oursTimes);
        const double domTime = median(domTimes);
        std::printf("%10d %10.1f %12.4f %12.4f %8.1fx %12.4f %15.4f%s\n", elements,
                    static_cast<double>(QFileInfo(ours).size()) / 1e6, oursTime, domTime, domTime / oursTime,
                    firstSave, firstSaveGeneral, same ? "" : "   FILES DIFFER");
    }

    std::printf("\nLoading the file alone (median of 3 loads, seconds)\n");
    std::printf("%10s %12s %15s\n", "DATA", "quick split", "general reader");
    for (const Loads& row : loads)
        std::printf("%10d %12.4f %15.4f\n", row.elements, row.quick, row.general);

    std::printf("\nPeak memory of one such save in a process of its own (VmHWM, MB; before the save in brackets)\n");
    std::printf("%10s %22s %22s\n", "DATA", "kept", "whole DOM");
    for (const int elements : sizes) {
        const QString source = filePath(folder, elements, "source");
        const auto oursPeak = measuredPeak("ours", source, filePath(folder, elements, "ours"));
        const auto domPeak = measuredPeak("dom", source, filePath(folder, elements, "dom"));
        std::printf("%10d %12.1f (%6.1f) %12.1f (%6.1f)\n", elements, oursPeak.second / 1024.0,
                    oursPeak.first / 1024.0, domPeak.second / 1024.0, domPeak.first / 1024.0);
    }
    printNestedLoads(folder);
    return 0;
}
