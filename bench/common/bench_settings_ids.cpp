// Lists the configuration names of a folder of 500 device settings files for
// one probe, as the probe widget's configurations menu does, and prints the
// time it takes. Then times the loader's read of one file nested deep inside
// its DEVICE (10,000 levels; 1 MB of one nesting; 1 MB of nestings as deep as
// the readers take) or with attributes there (1 MB of them on one tag; 1 MB
// of tags of as many as the readers take), and the listing of a folder of
// that one file, beside the goal of 0.5 s and what the loader did before:
// the whole DOM's parse, or a stream reader's pass.
#include "bench/benchfigures.h"
#include "common/devicesettingsfile.h"
#include "common/probedevice.h"
#include "common/xmldepth.h"
#include "common/xmlfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// With every fifth file belonging to the probe, 500 files give 100 matches, indices 0, 5, 10 and
// so on to 495.
constexpr int fileCount = 500;
constexpr int runs = 25;

// A file as the acquisition program writes it; every fifth belongs to the
// probe looked for.
void writeSettingsFile(const QString& path, int index)
{
    QDomDocument document;
    QDomElement root = document.createElement("OSTREL");
    document.appendChild(root);
    appendTextElement("FILEDATE", "2026-03-01T14:05:09", root, document);
    appendTextElement("FILENAME", path, root, document);
    QDomElement device = document.createElement("DEVICE");
    device.setAttribute("SETTINGS-ID", QString("Configuration %1").arg(index));
    root.appendChild(device);
    // Index 5 gets the serial looked for, index 7 gets SN-000007, padded with zeros to six digits,
    // so no other file can match.
    const QString serial = index % 5 == 0 ? QString("SP-000042") : QString("SN-%1").arg(index, 6, 10, QChar('0'));
    // The names and values below are paired by position, and the loop's 12 is the length of both;
    // an entry added to one needs its partner in the other and a new bound.
    const char* const names[] = {"PRODUCTNAME", "MANUFACTURER", "SN", "FIRMWARE", "PRODUCTIONDATE", "NAME",
                                 "HVVALUE", "COARSEGAIN", "FINEGAIN", "SCALLD", "SCAULD", "INTMODE"};
    const QString values[] = {"Sidral-VR 2", "Example Instruments", serial, "2.0.1", "20250314", "Probe",
                              "750", "2", "100", "200", "1800", "0"};
    for (int i = 0; i < 12; ++i)
        appendTextElement(names[i], values[i], device, document);
    writeXmlFile(path, document);
}

// A file of the probe looked for with what is given inside its DEVICE
// (DEVICE at depth 2), after the SN.
QByteArray withinDevice(const QByteArray& nested)
{
    return "<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n    <DEVICE SETTINGS-ID=\"Deep\">\n"
           "        <SN>SP-000042</SN>"
        + nested + "\n    </DEVICE>\n</OSTREL>\n";
}

void printNestedReads(const QString& folder)
{
    constexpr double goalMilliseconds = 500;
    constexpr int deviceDepth = 2;
    std::printf("\nOne device settings file nested deep inside DEVICE, or with attributes there (median milliseconds)\n");
    std::printf("%-30s %9s %10s %10s %8s %20s %10s\n", "file", "size KB", "loader", "listing", "goal", "result",
                "before");
    const QString path = QDir(folder).filePath("nested.dev");
    for (const BenchFigures::BoundedReadCase& row : BenchFigures::boundedReadCases(withinDevice, deviceDepth)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(row.content);
        file.close();
        DeviceSettingsHead::Kind kind = DeviceSettingsHead::Kind::NotDeviceFile;
        const double loader = BenchFigures::millisecondsPerRun([&] { kind = readDeviceSettingsFile(path).head.kind; });
        QString listed;
        const double listing =
            BenchFigures::millisecondsPerRun([&] { listed = settingsIdsForSerial({path}, "SP-000042").value(0); });
        const QByteArray before = BenchFigures::beforeMilliseconds(row, [&] {
            QXmlStreamReader xml(row.content);
            QDomDocument document;
            document.setContent(&xml, false);
        });
        const QByteArray result = QByteArray(kind == DeviceSettingsHead::Kind::Damaged ? "damaged" : "loaded")
            + (listed == " " ? ", not listed" : ", listed");
        std::printf("%-30s %9.1f %10.2f %10.2f %8.0f %20s %10s%s\n", row.name, row.content.size() / 1000.0, loader,
                    listing, goalMilliseconds, result.constData(), before.constData(),
                    loader < goalMilliseconds && listing < goalMilliseconds ? "" : "   OVER THE GOAL");
    }
    std::printf("(before: the whole DOM's parse that the loader did for nesting, the median; one pass of the stream\n"
                " reader that both ran through the attributes; not run: the whole DOM's parse of one nesting of\n"
                " 1 MB overflows the stack)\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    QStringList paths;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = QDir(folder.path()).filePath(QString("probe-%1.dev").arg(i));
        writeSettingsFile(path, i);
        paths << path;
    }

    std::vector<double> milliseconds;
    int matches = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QStringList ids = settingsIdsForSerial(paths, "SP-000042");
        milliseconds.push_back(BenchFigures::milliseconds(timer));
        matches = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](const QString& id) { return id != " "; }));
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("settingsIdsForSerial over %d files (%d of the probe), %d runs: "
                "min %.2f ms, median %.2f ms, max %.2f ms\n",
                fileCount, matches, runs, milliseconds.front(), milliseconds[milliseconds.size() / 2],
                milliseconds.back());

    QTemporaryDir nestedFolder;
    if (!nestedFolder.isValid())
        return 1;
    printNestedReads(nestedFolder.path());
    return 0;
}
