/*
 * Turns the ROI list into arrays with one display value per data point and puts them on the engine
 * as curves, with labelled markers at the centroids. rebuild sizes and fills the arrays and
 * remembers the units and axis value they were made with; redraw then rewrites only the changed
 * stretches, and falls back to rebuild when what was remembered no longer matches. Both fill the
 * arrays through writeRange, so a point gets the same value either way.
 */
#include "analysis/plot/roicurves.h"

#include "analysis/plot/plotcurveids.h"
#include "trazor/ctrazor.h"

#include <QStringList>

#include <algorithm>

namespace {

using namespace PlotCurve;

std::size_t pointCountOf(const RoiCurveData& data)
{
    return std::min(data.channels.size(), data.counts.size());
}

// An ROI that reaches beyond the data does not count here, because writeRange skips it and the fit
// curve would then hold nothing but the value below the axis.
bool hasFitData(const RoiCurveData& data)
{
    const std::size_t points = pointCountOf(data);
    return std::any_of(data.rois.begin(), data.rois.end(),
                       [points](const RoiRecord& roi) { return roi.isWithin(points) && !roi.fitData.empty(); });
}

// The stretches held to 0 .. lastPoint, in order, those that overlap or touch
// joined, so no point is written twice.
std::vector<PointRange> mergedWithin(std::vector<PointRange> ranges, int lastPoint)
{
    for (PointRange& range : ranges) {
        range.first = std::max(range.first, 0);
        range.last = std::min(range.last, lastPoint);
    }
    // Stretches that lie wholly outside the data, or whose last point is below their first, come
    // out reversed and are dropped here. With lastPoint 11, the stretches 5..9, 10..12 and -2..3
    // become 0..3 and 5..11: 10 touches 9 and is joined, while 5 leaves point 4 free.
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const PointRange& r) { return r.first > r.last; }),
                 ranges.end());
    std::sort(ranges.begin(), ranges.end(), [](const PointRange& a, const PointRange& b) { return a.first < b.first; });
    std::vector<PointRange> merged;
    for (const PointRange& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back(range);
    }
    return merged;
}

} // namespace

void RoiCurves::rebuild(CTrazor& engine, const RoiCurveData& data)
{
    for (int curve : {roiCounts, roiBackground, fit, spare, centroids})
        engine.clearCurve(curve);
    // Stays false when there are no ROIs, so the next redraw sizes the arrays before it writes to
    // them.
    built = false;
    if (data.rois.empty())
        return;

    const std::size_t points = pointCountOf(data);
    x.resize(points);
    for (std::size_t i = 0; i < points; ++i)
        x[i] = data.units.xOfChannel(data.channels[i]);
    countValues.resize(points);
    backgroundValues.resize(points);
    fitValues.resize(points);
    builtUnits = data.units;
    builtBelowAxis = data.belowAxis;
    built = true;
    writeRange(data, 0, static_cast<int>(points) - 1);

    const int n = static_cast<int>(points);
    engine.setCurveData(x.data(), countValues.data(), n, roiCounts);
    engine.setCurveData(x.data(), backgroundValues.data(), n, roiBackground);
    if (hasFitData(data))
        engine.setCurveData(x.data(), fitValues.data(), n, fit);
    drawLabels(engine, data);
}

void RoiCurves::redraw(CTrazor& engine, const RoiCurveData& data, const std::vector<PointRange>& changed)
{
    if (!isBuiltFor(data)) {
        rebuild(engine, data);
        return;
    }
    const std::vector<PointRange> ranges = mergedWithin(changed, static_cast<int>(x.size()) - 1);
    for (const PointRange& range : ranges)
        writeRange(data, range.first, range.last);
    // fitValues is kept up to date even while the fit curve is empty, so putRanges can set the
    // whole curve when the first fit appears.
    const bool fitShown = hasFitData(data);
    putRanges(engine, roiCounts, countValues, ranges);
    putRanges(engine, roiBackground, backgroundValues, ranges);
    if (fitShown)
        putRanges(engine, fit, fitValues, ranges);
    else if (engine.getCurveSize(fit) > 0)
        engine.clearCurve(fit);
    // drawLabels adds its markers to the curve, so the old ones must go first.
    engine.clearCurve(centroids);
    drawLabels(engine, data);
}

// Of the data only the number of points is compared. After new channels or counts of the same
// length, call rebuild. An empty ROI list also gives false, so that deleting the last ROI ends in
// rebuild, which empties the curves.
bool RoiCurves::isBuiltFor(const RoiCurveData& data) const
{
    return built && !data.rois.empty() && x.size() == pointCountOf(data) && builtUnits == data.units &&
           builtBelowAxis == data.belowAxis;
}

// Both ends must be valid indices into the arrays; first above last, as rebuild passes for no
// data, does nothing.
void RoiCurves::writeRange(const RoiCurveData& data, int first, int last)
{
    if (first > last)
        return;
    const double below = data.belowAxis;
    const auto from = static_cast<std::size_t>(first);
    const auto to = static_cast<std::size_t>(last) + 1;
    // The whole stretch is reset before any ROI is written, so points that an ROI has just left
    // drop below the axis.
    std::fill(countValues.begin() + from, countValues.begin() + to, below);
    std::fill(backgroundValues.begin() + from, backgroundValues.begin() + to, below);
    std::fill(fitValues.begin() + from, fitValues.begin() + to, below);
    const std::size_t points = x.size();
    for (const RoiRecord& roi : data.rois) {
        if (!roi.isWithin(points) || roi.endIndex < first || roi.startIndex > last)
            continue;
        const int start = roi.startIndex;
        // Only the overlap of ROI and stretch is written. For an ROI 10..20 and a stretch 15..30,
        // i runs from 15 to 20 and j, the place in the ROI's own data, from 5 to 10.
        for (int i = std::max(start, first), end = std::min(roi.endIndex, last); i <= end; ++i) {
            const auto point = static_cast<std::size_t>(i);
            const auto j = static_cast<std::size_t>(i - start);
            countValues[point] = data.units.yOfCount(data.counts[point]);
            if (j < roi.backgroundData.size())
                backgroundValues[point] = data.units.yOfCount(roi.backgroundData[j]);
            if (j < roi.fitData.size())
                fitValues[point] = data.units.yOfCount(roi.fitData[j]);
        }
    }
}

void RoiCurves::putRanges(CTrazor& engine, int curve, const std::vector<double>& values,
                          const std::vector<PointRange>& ranges) const
{
    const int n = static_cast<int>(x.size());
    if (engine.getCurveSize(curve) != n) {
        engine.setCurveData(x.data(), values.data(), n, curve);
        return;
    }
    for (const PointRange& range : ranges)
        engine.setCurveYData(range.first, values.data() + range.first, range.last - range.first + 1, curve);
}

void RoiCurves::drawLabels(CTrazor& engine, const RoiCurveData& data) const
{
    const std::size_t points = x.size();
    QStringList labels;
    for (std::size_t k = 0; k < data.rois.size(); ++k) {
        const RoiRecord& roi = data.rois[k];
        const double centroid = roi.fitCentroid;
        // The end channel itself is excluded: in an ROI from channel 100 to 120 a centroid of 100
        // gets a marker, one of 120 does not. A skipped ROI adds neither marker nor label, which
        // keeps the two in step.
        if (!roi.isWithin(points) || !(roi.startChannel <= centroid && centroid < roi.endChannel))
            continue;
        engine.addLinkedCurveData(data.units.xOfChannel(centroid), centroids, spectrum);
        labels << labelText(roi, static_cast<int>(k), data.units);
    }
    engine.setCustomLabels(labels, centroids);
}

QString RoiCurves::labelText(const RoiRecord& roi, int index, const PlotUnits& units)
{
    QString text = QStringLiteral("ROI-%1").arg(index + 1);
    if (!roi.label.isEmpty())
        text += QStringLiteral(": ") + roi.label;
    const QString centroid = units.xMode == 1 ? QString::number(units.channelToTime(roi.fitCentroid), 'f', 2)
                                              : QString::number(roi.fitCentroid, 'f', 0);
    // arg works on the last piece alone, so a percent sign in the user's label is left as typed.
    // Index 0, label "A" and centroid 412.6 give "ROI-1: A [413]" in channels, or "ROI-1: A
    // [206.30]" in seconds at 0.5 s per channel.
    return text + QStringLiteral(" [%1]").arg(centroid);
}
