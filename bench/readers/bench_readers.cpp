// The readers of outside files on hostile input, timed beside their goals.
//
// Nesting: a spectra file and a document file whose device block nests
// 10,000 levels, and 1 MB of it (150,000 levels), which both readers refuse
// at the deepest level they accept (kMaxXmlElementDepth); and 1 MB of device
// blocks nested just as deep as they accept, which they read whole. And one
// start tag of 1 MB of attributes, refused at the first beyond
// XmlFileReader::maximumAttributes. And 1 MB of references to an entity of
// 4,000 characters (which a stream reader would expand to gigabytes) and an
// ATTLIST of 1 MB of default attributes for every DATA, both declared in an
// internal subset, at whose "[" both readers stop. Goal: under 0.5 s for
// each.
//
// ROI limits: a document file of 20,000 ROIs over 1,000,000 points whose
// limits match no point (26 MB). Goal: loaded in under 0.3 s. Beside it,
// the lookup of the limits alone, by binary search as the reader does and
// point by point as it did before.
#include "analysis/documentfile.h"
#include "analysis/spectrafileimport.h"
#include "bench/benchfigures.h"
#include "common/xmldepth.h"
#include "common/xmlfilereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchFigures::millisecondsPerRun;

const QByteArray declaration = "<?xml version='1.0' encoding='utf-8'?>\n";

// One start tag of about bytes of attributes.
QByteArray attributes(int bytes)
{
    QByteArray tag = "<X";
    for (int i = 0; tag.size() < bytes; ++i)
        tag += " a" + QByteArray::number(i) + "=''";
    return tag + "/>";
}

// file with a document type declaration of an internal subset of
// declarations after its XML declaration.
QByteArray withInternalSubset(const QByteArray& declarations, const QByteArray& file)
{
    return declaration + "<!DOCTYPE OSTREL [" + declarations + "]>\n" + file.mid(declaration.size());
}

// An ATTLIST of about bytes of default attributes of DATA.
QByteArray defaultAttributes(int bytes)
{
    QByteArray list = "<!ATTLIST DATA";
    for (int i = 0; list.size() < bytes; ++i)
        list += " a" + QByteArray::number(i) + " CDATA '" + QByteArray(100, 'x') + "'";
    return list + ">";
}

// A spectra file whose second probe's device block holds content.
QByteArray spectraFile(const QByteArray& deviceContent)
{
    QByteArray data;
    for (int step = 0; step < 100; ++step)
        data += "<DATA>" + QByteArray::number(step) + " 1</DATA>\n";
    return declaration + "<OSTREL><VARNOK_1701><PROBE_P11><SPECTRUM>" + data + "</SPECTRUM></PROBE_P11>"
        + "<PROBE_P12><DEVICE>" + deviceContent + "</DEVICE><SPECTRUM>" + data
        + "</SPECTRUM></PROBE_P12></VARNOK_1701></OSTREL>\n";
}

// A spectra file of about bytes of probe blocks, each device block nested as
// deep as the readers accept (OSTREL, unit, probe and DEVICE are the first
// four levels).
QByteArray deepestSpectraFile(int bytes)
{
    QByteArray text = declaration + "<OSTREL><VARNOK_1701>";
    for (int probe = 0; text.size() < bytes; ++probe) {
        const QByteArray name = "PROBE_P" + QByteArray::number(probe);
        text += "<" + name + "><DEVICE><SN>" + QByteArray::number(probe) + "</SN>"
            + BenchFigures::nestedElements(kMaxXmlElementDepth - 4)
            + "</DEVICE><SPECTRUM><DATA>0 1</DATA></SPECTRUM></" + name + ">\n";
    }
    return text + "</VARNOK_1701></OSTREL>\n";
}

QByteArray documentFile(const QByteArray& deviceContent)
{
    QByteArray data;
    for (int channel = 0; channel < 100; ++channel)
        data += "<DATA>" + QByteArray::number(channel) + " 1</DATA>\n";
    return declaration + "<OSTREL><DEVICE><SN>P1</SN>" + deviceContent + "</DEVICE><SPECTRUM>" + data
        + "</SPECTRUM></OSTREL>\n";
}

// OSTREL and DEVICE are the first two levels.
QByteArray deepestDocumentFile(int bytes)
{
    QByteArray content;
    while (content.size() < bytes)
        content += BenchFigures::nestedElements(kMaxXmlElementDepth - 2) + '\n';
    return documentFile(content);
}

// 1,000,000 points at the even channels, 20,000 ROIs between them.
QByteArray roiDocument()
{
    QByteArray text = declaration + "<OSTREL>\n<SPECTRUM>\n";
    text.reserve(24 << 20);
    for (int point = 0; point < 1000000; ++point)
        text += "<DATA>" + QByteArray::number(2 * point) + ' ' + QByteArray::number(point % 10) + "</DATA>\n";
    text += "</SPECTRUM>\n<ROIS>\n";
    for (int roi = 0; roi < 20000; ++roi)
        text += "<ROI ID=\"" + QByteArray::number(roi) + "\"><LABEL>peak_" + QByteArray::number(roi + 1)
            + "</LABEL><START>" + QByteArray::number(100 * roi + 1) + "</START><END>"
            + QByteArray::number(100 * roi + 41) + "</END><INTEGRAL>1.234500E+03 3.513600E+01</INTEGRAL>"
            + "<BACKGROUND>4.102500E+02 2.025000E+01</BACKGROUND></ROI>\n";
    return text + "</ROIS>\n</OSTREL>\n";
}

QString written(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

const char* outcomeOf(const SpectraFileImport& result)
{
    switch (result.outcome) {
    case SpectraFileImport::Outcome::Imported:
        return "imported";
    case SpectraFileImport::Outcome::Damaged:
        return "damaged, read up to it";
    case SpectraFileImport::Outcome::Refused:
        break;
    }
    return "refused";
}

void row(const char* reader, const char* file, const QString& path, double milliseconds, const char* outcome,
         double goalMilliseconds)
{
    std::printf("  %-9s %-36s %7.2f MB %9.2f ms  (goal %4.0f ms)  %s\n", reader, file,
                static_cast<double>(QFileInfo(path).size()) / 1e6, milliseconds, goalMilliseconds, outcome);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QTemporaryDir folder;

    std::printf("Nesting (refused beyond %d levels), attributes (beyond %d of one tag) and internal subsets\n",
                kMaxXmlElementDepth, XmlFileReader::maximumAttributes);
    const QByteArray entity = "<!ENTITY e '" + QByteArray(4000, 'x') + "'>";
    const QByteArray references = QByteArray("&e;").repeated((1 << 20) / 3);
    struct File {
        const char* name;
        QByteArray spectra;
        QByteArray document;
    };
    const File files[] = {
        {"10,000 levels in a device block", spectraFile(BenchFigures::nestedElements(10000)),
            documentFile(BenchFigures::nestedElements(10000))},
        {"1 MB of nesting (150,000 levels)", spectraFile(BenchFigures::nestedElements(150000)),
            documentFile(BenchFigures::nestedElements(150000))},
        {"1 MB of blocks nested to the limit", deepestSpectraFile(1 << 20), deepestDocumentFile(1 << 20)},
        {"1 MB of attributes of one tag", spectraFile(attributes(1 << 20)), documentFile(attributes(1 << 20))},
        {"1 MB of references to an entity", withInternalSubset(entity, spectraFile(references)),
         withInternalSubset(entity, documentFile(references))},
        {"an ATTLIST of 1 MB", withInternalSubset(defaultAttributes(1 << 20), spectraFile("")),
         withInternalSubset(defaultAttributes(1 << 20), documentFile(""))},
    };
    for (const File& file : files) {
        const QString spectra = written(folder, "nested.vetra", file.spectra);
        const SpectraFileImport imported = importSpectraFile(spectra);
        row("import", file.name, spectra, millisecondsPerRun([&] { importSpectraFile(spectra); }), outcomeOf(imported), 500);
        const QString document = written(folder, "nested.ostrel", file.document);
        const DocumentFileLoad load = readDocumentFile(document);
        row("document", file.name, document, millisecondsPerRun([&] { readDocumentFile(document); }),
            load.loaded() ? "loaded" : "refused as damaged", 500);
    }

    std::printf("\nROI limits: 20,000 ROIs over 1,000,000 points, no limit at a point\n");
    const QString rois = written(folder, "rois.ostrel", roiDocument());
    const DocumentFileLoad load = readDocumentFile(rois);
    const SpectrumSection& section = load.content.section;
    const bool matchNone = load.loaded() && section.rois.size() == 20000 && section.channels.size() == 1000000
        && std::all_of(section.rois.begin(), section.rois.end(),
                       [](const RoiRecord& roi) { return roi.startIndex == -1 && roi.endIndex == -1; });
    row("document", "the points and the ROIs", rois, BenchFigures::medianMillisecondsOf(5, [&] { readDocumentFile(rois); }),
        matchNone ? "loaded, every limit -1" : "LOADED OTHERWISE", 300);

    // The lookup alone, the way the reader does it and point by point.
    const std::vector<uint32_t>& channels = section.channels;
    const auto bySearch = [&] {
        int found = 0;
        for (const RoiRecord& roi : section.rois)
            for (const int32_t limit : {roi.startChannel, roi.endChannel})
                found += std::binary_search(channels.begin(), channels.end(), static_cast<uint32_t>(limit));
        return found;
    };
    const auto pointByPoint = [&] {
        int found = 0;
        for (const RoiRecord& roi : section.rois)
            for (const int32_t limit : {roi.startChannel, roi.endChannel})
                found += std::find(channels.begin(), channels.end(), static_cast<uint32_t>(limit)) != channels.end();
        return found;
    };
    QElapsedTimer timer;
    timer.start();
    const int foundBefore = pointByPoint();
    const double before = BenchFigures::milliseconds(timer);
    volatile int sink = 0;
    const double ours = millisecondsPerRun([&] { sink = sink + bySearch(); });
    std::printf("  the limits alone: %.2f ms by binary search, %.0f ms point by point as before (%.0fx)%s\n", ours,
                before, before / ours, foundBefore == bySearch() ? "" : "   THE WAYS DIFFER");
    return 0;
}
