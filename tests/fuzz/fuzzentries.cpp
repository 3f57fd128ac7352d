#include "tests/fuzz/fuzzentries.h"

#include "analysis/documentfile.h"
#include "analysis/spectrafileimport.h"

#include "common/xmldepth.h"
#include "common/xmlfilereader.h"

#include <QBuffer>
#include <QByteArray>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace {

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// Where a stream reader given the whole file at once stops, and why: the
// place the readers report for damage that is no bytes beyond UTF-8 and
// none of their limits (isReadersLimit). Nothing for a file that is not
// UTF-8 throughout (such a reader drops the text it cannot decode whole).
struct PlainStop {
    QString problem;
    qint64 line = 0;
    qint64 column = 0;
};

PlainStop stopOf(const QXmlStreamReader& reader)
{
    return PlainStop{reader.errorString(), reader.lineNumber(), reader.columnNumber()};
}

bool operator==(const PlainStop& a, const PlainStop& b)
{
    return a.problem == b.problem && a.line == b.line && a.column == b.column;
}

std::optional<PlainStop> plainStop(const QByteArray& bytes)
{
    QTextDecoder decoder(QTextCodec::codecForName("UTF-8"));
    decoder.toUnicode(bytes + ' ');
    if (decoder.hasFailure())
        return std::nullopt;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    return stopOf(reader);
}

// Whether the stream reader itself places the damage of bytes elsewhere when
// it gets them in pieces (here one byte at a time): it does for some tokens
// cut off or broken across the end of a piece, and after the root element,
// so the readers, which feed it in pieces, cannot match the whole-file
// place there.
bool placedByPieces(const QByteArray& bytes, const PlainStop& whole)
{
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    int fed = 0;
    bool resumed = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const bool premature =
            token == QXmlStreamReader::Invalid && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        if (premature && resumed) {
            resumed = false;
            continue;
        }
        resumed = false;
        // The end of the data after the root ends the document for the
        // reader: what follows is read too, as the readers read it.
        if ((premature || token == QXmlStreamReader::EndDocument) && fed < bytes.size()) {
            reader.addData(bytes.mid(fed++, 1));
            resumed = token == QXmlStreamReader::EndDocument;
            continue;
        }
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
    }
    return !(stopOf(reader) == whole);
}

// Whether problem is a limit of the readers rather than an error of XML:
// nesting, attributes of a tag, an internal subset, or an encoding whose
// markup the readers do not follow.
bool isReadersLimit(const QString& problem)
{
    return problem == QStringLiteral("Elements are nested more than %1 levels deep.").arg(kMaxXmlElementDepth)
        || problem == QStringLiteral("A start tag has more than %1 attributes.").arg(XmlFileReader::maximumAttributes)
        || problem == QLatin1String("A document type declaration has an internal subset.")
        || problem.endsWith(
            QLatin1String(" is not read; files are read in UTF-8, UTF-16 or an encoding of one byte per character."));
}

std::string checkProbe(const ImportedProbe& probe)
{
    if (probe.steps.size() != probe.counts.size())
        return "steps and counts differ in number";
    if (probe.steps.size() > ImportedProbe::maximumPoints)
        return "more steps than a document holds";
    if (std::adjacent_find(probe.steps.begin(), probe.steps.end(), std::greater_equal<quint32>()) != probe.steps.end())
        return "steps that do not strictly ascend";
    if (probe.droppedSteps > 0 && probe.steps.size() != ImportedProbe::maximumPoints)
        return "steps dropped from a spectrum that is not full";
    if (!probe.hasSpectrum && !probe.steps.empty())
        return "steps without a spectrum";
    if (probe.documentName().contains(QLatin1Char('/')) || probe.documentName().contains(QLatin1Char('\\')))
        return "a document name with a folder separator";
    return {};
}

// Whether index is the first point of channel, as the reader promises for
// an ROI limit.
bool firstPointOf(const SpectrumSection& section, int32_t limit, int32_t index)
{
    const std::vector<uint32_t>& channels = section.channels;
    const auto found = limit < 0 ? channels.end()
                                 : std::find(channels.begin(), channels.end(), static_cast<uint32_t>(limit));
    return index == (found == channels.end() ? -1 : static_cast<int32_t>(found - channels.begin()));
}

} // namespace

std::string checkSpectraFileImport(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = bytesOf(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const SpectraFileImport result = importSpectraFile(&buffer);
    using Outcome = SpectraFileImport::Outcome;
    if (result.outcome == Outcome::Refused && !result.probes.empty())
        return "a refused import with records";
    if (result.outcome == Outcome::Damaged) {
        if (result.problem.isEmpty() || result.line < 1 || result.column < 0)
            return "damage without a reason or a place";
        if (std::none_of(result.probes.begin(), result.probes.end(),
                         [](const ImportedProbe& probe) { return probe.hasSpectrum; }))
            return "a damaged import without any spectrum";
    }
    for (const ImportedProbe& probe : result.probes) {
        const std::string broken = checkProbe(probe);
        if (!broken.empty())
            return broken;
    }
    if (!isReadersLimit(result.problem)) {
        const std::optional<PlainStop> plain = plainStop(bytes);
        if (plain && result.outcome == Outcome::Imported && !plain->problem.isEmpty() && !placedByPieces(bytes, *plain))
            return "a whole import of a file that a stream reader of the whole file finds damaged";
        if (plain && result.line > 0 && !(*plain == PlainStop{result.problem, result.line, result.column})
            && !placedByPieces(bytes, *plain))
            return "damage placed elsewhere than a stream reader of the whole file places it";
    }
    return {};
}

std::string checkDocumentFile(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = bytesOf(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const DocumentFileLoad load = readDocumentFile(&buffer);
    const SpectrumSection& section = load.content.section;
    if (!load.loaded()) {
        const SpectrumSection fresh;
        if (load.hasStartDate || load.hasSettings || load.hasDevice || section.hasSpectrum || section.hasRois
            || section.channels != fresh.channels || !section.rois.empty())
            return "a refused document that hands out content";
        if (load.status == DocumentFileLoad::Status::NotWellFormed) {
            if (!load.problem.contains(QLatin1String("line")))
                return "a damaged document without the place of the damage";
            const std::optional<PlainStop> plain = plainStop(bytes);
            const QString placed = plain ? QStringLiteral("%1 (line %2, column %3)").arg(plain->problem).arg(plain->line).arg(plain->column)
                                         : QString();
            if (plain && load.problem != placed && !isReadersLimit(load.problem.left(load.problem.indexOf(QLatin1String(" (line"))))
                && !placedByPieces(bytes, *plain))
                return "damage placed elsewhere than a stream reader of the whole file places it";
        }
        return {};
    }
    if (section.channels.size() != section.counts.size())
        return "channels and counts differ in number";
    const std::optional<PlainStop> plain = plainStop(bytes);
    if (plain && !plain->problem.isEmpty() && !placedByPieces(bytes, *plain))
        return "a loaded document that a stream reader of the whole file finds damaged";
    // The first point of each limit (checked point by point on small files).
    const bool small = section.channels.size() * section.rois.size() <= 1000000;
    for (const RoiRecord& roi : section.rois) {
        for (const auto& [limit, index] : {std::pair(roi.startChannel, roi.startIndex), std::pair(roi.endChannel, roi.endIndex)}) {
            if (index < -1 || index >= static_cast<int32_t>(section.channels.size()))
                return "an ROI limit outside the points";
            if (index >= 0 && section.channels[static_cast<std::size_t>(index)] != static_cast<uint32_t>(limit))
                return "an ROI limit at a point of another channel";
            if (small && index >= 0 && !firstPointOf(section, limit, index))
                return "an ROI limit that is not the first point of its channel";
        }
    }
    return {};
}
