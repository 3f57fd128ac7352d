#include "tests/fuzz/fuzzentries.h"

#include "analysis/documentfile.h"
#include "analysis/spectrafileimport.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>

namespace {

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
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
        if (load.status == DocumentFileLoad::Status::NotWellFormed && !load.problem.contains(QLatin1String("line")))
            return "a damaged document without the place of the damage";
        return {};
    }
    if (section.channels.size() != section.counts.size())
        return "channels and counts differ in number";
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
