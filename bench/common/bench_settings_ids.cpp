// Lists the configuration names of a folder of 500 device settings files for
// one probe, as the probe widget's configurations menu does, and prints the
// time it takes.
#include "bench/benchfigures.h"
#include "common/probedevice.h"
#include "common/xmlfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The folder and its files are deleted when this object goes out of scope, so it has to
    // outlive the timed runs.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    QStringList paths;
    // All files are written before the first timer starts, so the figures cover reading them only.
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
        // Entries that are a single space are not counted. The count is overwritten in each run,
        // so the printed one is the last run's.
        matches = static_cast<int>(std::count_if(ids.begin(), ids.end(), [](const QString& id) { return id != " "; }));
    }
    // Sorting puts the minimum in front and the maximum at the back; with 25 runs the median is
    // element 12.
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("settingsIdsForSerial over %d files (%d of the probe), %d runs: "
                "min %.2f ms, median %.2f ms, max %.2f ms\n",
                fileCount, matches, runs, milliseconds.front(), milliseconds[milliseconds.size() / 2],
                milliseconds.back());
    return 0;
}
