/*
 * Divides a drawing size into margins and a data area, places the ticks of both axes and supplies
 * the mappings from data to pixels. The margins grow from the font's line height, and the left one
 * also from the widest y label. That forces an order: y ticks first, then the final data area,
 * then x ticks.
 */
#include "trazorlayout.h"

#include "trazorgraph.h"
#include "trazortext.h"

#include <algorithm>
#include <cmath>

namespace trazor {

namespace {

// Two pixels keep the first and last pixel of an axis apart, so its mapping never spans zero
// pixels.
constexpr int kMinDataSide = 2;

QRect dataRectFor(int left, int top, int right, int bottom, const QSize& size)
{
    // When the margins exceed the size, the area keeps its minimum and may lie outside the
    // drawing: width 40 with margins 50 and 20 gives columns 50 and 51.
    const int width = std::max(kMinDataSide, size.width() - left - right);
    const int height = std::max(kMinDataSide, size.height() - top - bottom);
    return QRect(left, top, width, height);
}

} // namespace

AxisMapping xMapping(const GraphState& graph, const QRect& dataRect)
{
    return AxisMapping(graph.xTransform(), dataRect.left(), dataRect.right());
}

AxisMapping yMapping(const GraphState& graph, const QRect& dataRect)
{
    // Pixel rows grow downwards, so the ends are swapped compared with x.
    return AxisMapping(graph.yTransform(), dataRect.bottom(), dataRect.top());
}

PlotLayout computeLayout(const GraphState& graph, const QSize& size, TextCache& text)
{
    PlotLayout layout;
    layout.size = size;
    const QFontMetricsF& metrics = text.metrics();
    const double lineHeight = metrics.height();
    // A line height of 20 gives padding 8, tick length 6 and gap 6; for small fonts the lower
    // limits take over.
    layout.padding = std::max(4.0, std::round(lineHeight * 0.4));
    layout.tickLength = std::max(3.0, std::round(lineHeight * 0.3));
    const double gap = std::round(lineHeight * 0.3);
    const auto width = [&text](const QString& label) { return text.width(label); };
    const auto height = [lineHeight](const QString&) { return lineHeight; };

    // Leaves half a line for the label of a tick at the upper edge, which is centred on it.
    const int top = static_cast<int>(std::ceil(layout.padding + lineHeight / 2.0));
    const double xTitleSpace = graph.xAxis.title.isEmpty() ? 0.0 : lineHeight + gap;
    // With a line height of 20 this is 40 without a title and 66 with one.
    const int bottom = static_cast<int>(std::ceil(layout.padding + xTitleSpace + lineHeight + layout.tickLength + gap));
    // A first guess of the right margin leaves room for half of a label.
    const int right = static_cast<int>(std::ceil(layout.padding + metrics.averageCharWidth() * 3.0));

    // The y ticks depend only on the height; their labels set the left margin.
    QRect rect = dataRectFor(0, top, right, bottom, size);
    layout.yTicks = makeTicks(yMapping(graph, rect), graph.yTickStyle(), lineHeight * 2.5, lineHeight * 0.5, height);
    double widestYLabel = 0.0;
    for (const Tick& tick : layout.yTicks)
        widestYLabel = std::max(widestYLabel, width(tick.label));
    const double yTitleSpace = graph.yAxis.title.isEmpty() ? 0.0 : lineHeight + gap;
    const int left = static_cast<int>(std::ceil(layout.padding + yTitleSpace + widestYLabel + layout.tickLength + gap));

    layout.dataRect = dataRectFor(left, top, right, bottom, size);
    // Same rows as the guess, so the y ticks keep their pixels.
    layout.xTicks = makeTicks(xMapping(graph, layout.dataRect), graph.xTickStyle(), lineHeight * 4.0, lineHeight, width);
    return layout;
}

} // namespace trazor
