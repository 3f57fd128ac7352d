/*
 * Holds the state of one plot and passes the work on it to helpers: setters write into graph_,
 * drawing goes through cache_, and screenLayout_ keeps the geometry that pixel conversions and hit
 * tests read. Changes to ordinary curves, look, axes or scales also call invalidate(), because the
 * cached layers show them; changes to text labels, vertical lines, tracers and the ROI marker
 * curve's points do not, because these are painted fresh on each draw. Conversions combine the
 * current scales with the stored layout, so they answer for the last widget draw or
 * setLayoutSize(). The trailing unnamed int parameters are the graph index, which is ignored.
 */
#include "trazor/ctrazor.h"

#include "trazorgraph.h"
#include "trazorhittest.h"
#include "trazorlabels.h"
#include "trazorlayers.h"
#include "trazorlayout.h"
#include "trazorplotcache.h"
#include "trazortext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using trazor::Curve;
using trazor::GraphState;
using trazor::PlotLayout;

namespace {

// Layout of a plot that was never drawn, so conversions work before the
// first paint.
const QSize kInitialLayoutSize(400, 300);

} // namespace

// The graph, layout and cache must all exist before the body runs, since setLayoutSize() reads the
// first, overwrites the second and invalidates the third.
CTrazor::CTrazor()
    : graph_(std::make_unique<GraphState>()), screenLayout_(std::make_unique<PlotLayout>()),
      cache_(std::make_unique<trazor::PlotCache>())
{
    setLayoutSize(kInitialLayoutSize.width(), kInitialLayoutSize.height());
}

// Defined here and not in the header, because unique_ptr needs the complete types to delete them
// and the header only declares them.
CTrazor::~CTrazor() = default;

// To be called after a change to anything that the static or the data layer shows; without it a
// later myDraw() could reuse an image of the old state.
void CTrazor::invalidate()
{
    cache_->invalidate();
}

// ---------------------------------------------------------------- drawing

void CTrazor::myDraw(QPainter* painter, int width, int height, bool useCache, int)
{
    // With nothing to paint on, the cache is not reached, so the layout for hit tests and the
    // state of the cached image stay as they were.
    if (!painter || width <= 0 || height <= 0)
        return;
    // The screen layout is handed over as well, so that conversions after this draw match what the
    // widget shows.
    cache_->draw(*painter, *graph_, QSize(width, height), useCache, *screenLayout_);
}

void CTrazor::draw(QPainter* painter, int width, int height, int)
{
    if (!painter || width <= 0 || height <= 0)
        return;
    // The layout is kept in a local first, because whether it may replace the screen layout
    // depends on the target: an export of another size must not shift the hit tests of the widget.
    const PlotLayout layout = cache_->drawAfresh(*painter, *graph_, QSize(width, height));
    // A plot that paints its widget with draw() (no cache) hit-tests on it.
    if (painter->device()->devType() == QInternal::Widget)
        *screenLayout_ = layout;
}

void CTrazor::setIsNotNew(int)
{
    cache_->setNotNew();
}

void CTrazor::replot(int)
{
    // The graph index plays no part, so the default of -1 and an index of 0 do the same.
    invalidate();
}

void CTrazor::setLayoutSize(int width, int height, int)
{
    // Measured for the screen with a cache of its own, so that the one of
    // the drawn images keeps its texts.
    trazor::TextCache screenText;
    // The font has to be set before computeLayout() measures any text with this cache.
    screenText.use(graph_->font(), nullptr);
    *screenLayout_ = trazor::computeLayout(*graph_, QSize(std::max(0, width), std::max(0, height)), screenText);
    // The cached image may have been drawn for another layout, so it must not be reused after this
    // one takes its place.
    invalidate();
}

bool CTrazor::isCacheValid(int) const
{
    return cache_->isValid();
}

QRegion CTrazor::overlayChangeArea(int) const
{
    return cache_->overlayChangeArea(*graph_, *screenLayout_);
}

// ----------------------------------------------------------------- curves


void CTrazor::clearCurve(int curve, int)
{
    // Looked up with find() so that clearing an unknown id does not create a curve. The entry
    // itself stays, so isCurve() remains true afterwards, unlike after removeCurve().
    const auto it = graph_->curves.find(curve);
    if (it == graph_->curves.end())
        return;
    it->second.clear();
    // The ROI marker curve is not part of the cached layers, so its changes leave them valid. This
    // is what keeps dragging a selection cheap; the other curve setters make the same test.
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

bool CTrazor::isCurve(int curve, int) const
{
    return graph_->curve(curve) != nullptr;
}

void CTrazor::removeCurve(int curve, int)
{
    // erase() returns the number of removed entries, so removing an unknown id does not cost a
    // redraw of the data layer.
    if (graph_->curves.erase(curve) > 0 && curve != graph_->roiMarkerCurve)
        invalidate();
}

int CTrazor::getCurveSize(int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    return c ? c->size() : 0;
}

void CTrazor::setCurveData(const double* x, const double* y, int n, int curve, int)
{
    // curveToChange() returns a reference, so there is no missing-curve case here; setCurveYData()
    // and slideCurveData() instead look the curve up and do nothing without one.
    graph_->curveToChange(curve).assign(x, y, n);
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::setCurveData(std::vector<double> x, std::vector<double> y, int curve, int)
{
    // The vectors are parameters by value and are moved on, so a caller that moves them in pays
    // for no copy, while one that passes its own vectors keeps them.
    graph_->curveToChange(curve).assign(std::move(x), std::move(y));
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::addCurveData(double x, double y, int curve, int)
{
    graph_->curveToChange(curve).append(x, y);
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::setCurveYData(int first, const double* y, int n, int curve, int)
{
    const auto it = graph_->curves.find(curve);
    if (it == graph_->curves.end())
        return;
    it->second.replaceY(first, y, n);
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::slideCurveData(const double* x, const double* y, int n, int curve, int)
{
    const auto it = graph_->curves.find(curve);
    // Returning before invalidate() matters here: a slide that moves nothing keeps the cached
    // image usable.
    if (it == graph_->curves.end() || it->second.isEmpty() || n <= 0)
        return;
    it->second.slide(x, y, n);
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::addLinkedCurveData(double x, int target, int source, int)
{
    // The target is fetched before the source is looked up, so the source pointer is not held
    // across whatever curveToChange() does to the set of curves.
    Curve& to = graph_->curveToChange(target);
    const Curve* from = graph_->curve(source);
    if (!from || from->isEmpty())
        return;
    // The empty case was ruled out above, so nearestIndex() has a point to return. The y is copied
    // into a local before the append, which keeps this correct when target and source are the same
    // curve.
    const double y = from->y(from->nearestIndex(x));
    to.append(x, y);
    if (target != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::fillCurveData(double x0, double x1, int target, int source, int)
{
    Curve& to = graph_->curveToChange(target);
    const Curve* from = graph_->curve(source);
    if (!from)
        return;
    const double low = std::min(x0, x1);
    const double high = std::max(x0, x1);
    // Indexes are collected before anything is appended. If target and source are the same curve,
    // the search is then finished before the curve starts to grow.
    std::vector<int> points;
    if (from->isAscending()) {
        // The end index is exclusive, and points exactly at low or high count, as in the scan
        // below. With x = 1, 2, 3, 4 and a range from 2 to 3, the indexes are 1 and 2.
        for (int i = from->lowerBound(low), end = from->upperBound(high); i < end; ++i)
            points.push_back(i);
    } else {
        // The binary search needs ascending x, so other curves are scanned point by point; their
        // matches keep the order in which they are stored.
        for (int i = 0; i < from->size(); ++i) {
            if (from->x(i) >= low && from->x(i) <= high)
                points.push_back(i);
        }
    }
    // The indexes were gathered from the start of the curve, so a walk from a larger x0 to a
    // smaller x1 needs them turned round. With x = 1, 2, 3, 4, x0 = 3 and x1 = 2, the points are
    // appended as 3, then 2.
    if (x0 > x1)
        std::reverse(points.begin(), points.end());
    bool added = false;
    for (int i : points) {
        const double x = from->x(i);
        const double y = from->y(i);
        // Compares exactly, and with the last point only. Filling 1 to 3 and then 3 to 5 therefore
        // stores the shared point at 3 once, while a point passed again later on the way back is
        // added again.
        if (!to.isEmpty() && to.x(to.size() - 1) == x && to.y(to.size() - 1) == y)
            continue;
        to.append(x, y);
        added = true;
    }
    // When each point was skipped as a repeat, or none lay in the range, the plot is unchanged and
    // the cached image can stay.
    if (added && target != graph_->roiMarkerCurve)
        invalidate();
}

double CTrazor::xData(int index, int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    // A missing curve and an index out of range both give 0.0, which can also be a real value;
    // getCurveSize() tells the cases apart.
    return c && index >= 0 && index < c->size() ? c->x(index) : 0.0;
}

double CTrazor::yData(int index, int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    return c && index >= 0 && index < c->size() ? c->y(index) : 0.0;
}

double CTrazor::xDataMin(int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    // The extent is flagged empty when it holds no range, and its limits are not read then.
    return c && !c->xExtent().empty ? c->xExtent().low : 0.0;
}

double CTrazor::xDataMax(int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    return c && !c->xExtent().empty ? c->xExtent().high : 0.0;
}

double CTrazor::xDataBinSize(int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    if (!c || c->size() < 2 || c->xExtent().empty)
        return 0.0;
    // The mean spacing, since n points have n - 1 gaps: five points from 0 to 8 give 8 / 4 = 2.
    // For unevenly spaced points it need not match any single gap.
    return (c->xExtent().high - c->xExtent().low) / (c->size() - 1);
}

int CTrazor::getIndexFromData(double x, int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    // A curve that does not exist gives the same -1 as an empty one.
    return c ? c->nearestIndex(x) : -1;
}

bool CTrazor::getYminmax(double* min, double* max, int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    if (!c || c->yExtent().empty)
        return false;
    // Both outputs are optional here and in getYminmaxInRange(); a caller may pass null for the
    // one it does not need.
    if (min)
        *min = c->yExtent().low;
    if (max)
        *max = c->yExtent().high;
    return true;
}

bool CTrazor::getYminmaxInRange(double* min, double* max, double x0, double x1, int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    if (!c)
        return false;
    const trazor::Extent extent = c->yExtentIn(x0, x1);
    if (extent.empty)
        return false;
    if (min)
        *min = extent.low;
    if (max)
        *max = extent.high;
    return true;
}

void CTrazor::setCurveHidden(bool hide, int curve, int)
{
    graph_->curveToChange(curve).style.hidden = hide;
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

bool CTrazor::isCurveHidden(int curve, int) const
{
    const Curve* c = graph_->curve(curve);
    return c && c->style.hidden;
}

QList<int> CTrazor::curveIds(int) const
{
    QList<int> ids;
    for (const auto& entry : graph_->curves)
        ids.append(entry.first);
    return ids;
}

// ------------------------------------------------------------ curve style

namespace {

// Getters take the style from here, so that asking about an unknown curve answers with the
// defaults and does not create it. The defaults are static because a reference to them is
// returned.
const trazor::CurveStyle& styleOf(const GraphState& graph, int curve)
{
    static const trazor::CurveStyle defaults;
    const Curve* c = graph.curve(curve);
    return c ? c->style : defaults;
}

} // namespace

void CTrazor::setMarkerAttribute(int type, const QColor& colour, int size, int curve, int)
{
    trazor::CurveStyle& style = graph_->curveToChange(curve).style;
    style.markerType = type;
    style.markerColor = colour;
    style.markerSize = size;
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::setLineAttribute(int type, const QColor& colour, int width, int curve, int)
{
    trazor::CurveStyle& style = graph_->curveToChange(curve).style;
    style.lineType = type;
    style.lineColor = colour;
    style.lineWidth = width;
    if (curve != graph_->roiMarkerCurve)
        invalidate();
}

void CTrazor::setMarkerLabel(int kind, int curve, int)
{
    // Label boxes are painted with the overlay, so the cached layers need no renewal here or in
    // setCustomLabels().
    graph_->curveToChange(curve).style.labelKind = kind;
}

void CTrazor::setCustomLabels(const QStringList& labels, int curve, int)
{
    graph_->curveToChange(curve).style.customLabels = labels;
}

int CTrazor::markerType(int curve, int) const
{
    return styleOf(*graph_, curve).markerType;
}

QColor CTrazor::markerColor(int curve, int) const
{
    return styleOf(*graph_, curve).markerColor;
}

int CTrazor::markerSize(int curve, int) const
{
    return styleOf(*graph_, curve).markerSize;
}

int CTrazor::lineType(int curve, int) const
{
    return styleOf(*graph_, curve).lineType;
}

QColor CTrazor::lineColor(int curve, int) const
{
    return styleOf(*graph_, curve).lineColor;
}

int CTrazor::lineWidth(int curve, int) const
{
    return styleOf(*graph_, curve).lineWidth;
}

int CTrazor::markerLabel(int curve, int) const
{
    return styleOf(*graph_, curve).labelKind;
}

QStringList CTrazor::customLabels(int curve, int) const
{
    return styleOf(*graph_, curve).customLabels;
}

void CTrazor::setROIMarkerCurve(int curve, int)
{
    // Setting the same curve again returns early, so repeated calls during a drag do not throw the
    // cached image away.
    if (graph_->roiMarkerCurve == curve)
        return;
    graph_->roiMarkerCurve = curve;
    // Both curves change layers: the former marker curve goes back into the data layer and the new
    // one leaves it. The automatic scales can change too, as the marker curve does not count for
    // them.
    invalidate();
}

int CTrazor::roiMarkerCurve(int) const
{
    return graph_->roiMarkerCurve;
}

// ------------------------------------------------------------------- look

void CTrazor::setBackground(const QColor& top, const QColor& bottom, int)
{
    graph_->backgroundTop = top;
    graph_->backgroundBottom = bottom;
    invalidate();
}

QColor CTrazor::backgroundTop(int) const
{
    return graph_->backgroundTop;
}

QColor CTrazor::backgroundBottom(int) const
{
    return graph_->backgroundBottom;
}

void CTrazor::setFontSize(int points, int)
{
    graph_->fontSize = points;
    invalidate();
}

int CTrazor::fontSize(int) const
{
    return graph_->fontSize;
}

void CTrazor::setFrame(bool on, int)
{
    graph_->frame = on;
    invalidate();
}

bool CTrazor::isFrame(int) const
{
    return graph_->frame;
}

void CTrazor::setXGrids(bool on, int)
{
    graph_->xGrids = on;
    invalidate();
}

void CTrazor::setYGrids(bool on, int)
{
    graph_->yGrids = on;
    invalidate();
}

bool CTrazor::isXGridsOn(int) const
{
    return graph_->xGrids;
}

bool CTrazor::isYGridsOn(int) const
{
    return graph_->yGrids;
}

void CTrazor::setLabelColor(const QColor& colour, double transparency, int label, int)
{
    const trazor::LabelFill fill{colour, transparency};
    // Setting the shared fill also takes back the fills of single labels. If label 5 was made red
    // and label 0 is then set to blue, label 5 is drawn blue as well.
    if (label == 0) {
        graph_->labelFill = fill;
        for (auto& entry : graph_->labels)
            entry.second.ownFill = false;
        return;
    }
    // The label must exist already: a fill for an unknown id is dropped, not kept for a label
    // added later.
    const auto it = graph_->labels.find(label);
    if (it == graph_->labels.end())
        return;
    it->second.ownFill = true;
    it->second.fill = fill;
}

QColor CTrazor::labelColor(int label, int) const
{
    const auto it = graph_->labels.find(label);
    // A label without a fill of its own follows the shared one, and so does an unknown id.
    // labelTransparency() decides in the same way.
    if (it != graph_->labels.end() && it->second.ownFill)
        return it->second.fill.colour;
    return graph_->labelFill.colour;
}

double CTrazor::labelTransparency(int label, int) const
{
    const auto it = graph_->labels.find(label);
    if (it != graph_->labels.end() && it->second.ownFill)
        return it->second.fill.transparency;
    return graph_->labelFill.transparency;
}

// --------------------------------------------------------- vertical lines

namespace {

// Null for an index outside the fixed set of lines, which the setters take as nothing to do. The
// sign is checked before the cast to size_t, where a negative index would become a huge one.
trazor::VerticalLineState* lineAt(GraphState& graph, int line)
{
    return line >= 0 && line < static_cast<int>(graph.verticalLines.size())
               ? &graph.verticalLines[static_cast<size_t>(line)]
               : nullptr;
}

// The reading counterpart of lineAt(): an index out of range reads as a default line, so getters
// need no check of their own.
const trazor::VerticalLineState& lineOf(const GraphState& graph, int line)
{
    static const trazor::VerticalLineState hidden;
    return line >= 0 && line < static_cast<int>(graph.verticalLines.size())
               ? graph.verticalLines[static_cast<size_t>(line)]
               : hidden;
}

} // namespace

void CTrazor::setVerticalLine(double x, int line, int)
{
    // Placing a line is also what shows it; setVerticalLineColor() leaves a hidden line hidden.
    if (trazor::VerticalLineState* state = lineAt(*graph_, line)) {
        state->shown = true;
        state->x = x;
    }
}

void CTrazor::setVerticalLineColor(const QColor& colour, int line, int)
{
    if (trazor::VerticalLineState* state = lineAt(*graph_, line))
        state->colour = colour;
}

bool CTrazor::isVerticalLineShown(int line, int) const
{
    return lineOf(*graph_, line).shown;
}

double CTrazor::verticalLine(int line, int) const
{
    return lineOf(*graph_, line).x;
}

QColor CTrazor::verticalLineColor(int line, int) const
{
    return lineOf(*graph_, line).colour;
}

// ----------------------------------------------------------------- labels

int CTrazor::addLabel(double x, double y, const QString& text, int)
{
    // The counter only moves forward here, and removing labels does not set it back, so an id that
    // a caller still holds does not come to mean a newer label.
    const int id = graph_->nextLabelId++;
    trazor::TextLabel& label = graph_->labels[id];
    label.x = x;
    label.y = y;
    label.text = text;
    return id;
}

void CTrazor::removeLabel(int id, int)
{
    graph_->labels.erase(id);
}

void CTrazor::removeAllLabels(int)
{
    graph_->labels.clear();
}

QList<int> CTrazor::labelIds(int) const
{
    QList<int> ids;
    for (const auto& entry : graph_->labels)
        ids.append(entry.first);
    return ids;
}

QString CTrazor::labelText(int id, int) const
{
    const auto it = graph_->labels.find(id);
    return it == graph_->labels.end() ? QString() : it->second.text;
}

QPointF CTrazor::labelPosition(int id, int) const
{
    const auto it = graph_->labels.find(id);
    // An unknown id gives (0, 0), the same as a label placed at the origin; labelIds() tells which
    // labels exist.
    return it == graph_->labels.end() ? QPointF() : QPointF(it->second.x, it->second.y);
}

// ------------------------------------------------------------------- axes

void CTrazor::setXAxisTitle(const QString& title, int)
{
    graph_->xAxis.title = title;
    invalidate();
}

void CTrazor::setYAxisTitle(const QString& title, int)
{
    graph_->yAxis.title = title;
    invalidate();
}

QString CTrazor::xAxisTitle(int) const
{
    return graph_->xAxis.title;
}

QString CTrazor::yAxisTitle(int) const
{
    return graph_->yAxis.title;
}

void CTrazor::setXAxisFixPrecsion(int decimals, int)
{
    graph_->xAxis.precision = decimals;
    invalidate();
}

void CTrazor::setYAxisFixPrecsion(int decimals, int)
{
    graph_->yAxis.precision = decimals;
    invalidate();
}

int CTrazor::xAxisFixPrecsion(int) const
{
    return graph_->xAxis.precision;
}

int CTrazor::yAxisFixPrecsion(int) const
{
    return graph_->yAxis.precision;
}

void CTrazor::setXaxisType(int type, int)
{
    graph_->xAxis.type = type;
    invalidate();
}

void CTrazor::setYaxisType(int type, int)
{
    graph_->yAxis.type = type;
    invalidate();
}

int CTrazor::xAxisType(int) const
{
    return graph_->xAxis.type;
}

int CTrazor::yAxisType(int) const
{
    return graph_->yAxis.type;
}

void CTrazor::setXAxisDataFactor(double factor, int)
{
    graph_->xDataFactor = factor;
    invalidate();
}

double CTrazor::xAxisDataFactor(int) const
{
    return graph_->xDataFactor;
}

void CTrazor::setYScaleType(int type, int)
{
    graph_->yScaleType = type;
    invalidate();
}

int CTrazor::yScaleType(int) const
{
    return graph_->yScaleType;
}

// ----------------------------------------------------------------- scales

void CTrazor::setScale(double x0, double x1, double y0, double y1, int)
{
    // The limits are stored in the order given, without sorting, and the leading false switches
    // automatic scaling off for the axis.
    graph_->xScale = {false, x0, x1};
    graph_->yScale = {false, y0, y1};
    invalidate();
}

void CTrazor::setXScale(double low, double high, int)
{
    graph_->xScale = {false, low, high};
    invalidate();
}

void CTrazor::setYScale(double low, double high, int)
{
    graph_->yScale = {false, low, high};
    invalidate();
}

void CTrazor::setXScaleAuto(int)
{
    // Only the flag changes; the limits set earlier stay stored but no longer count as the scale.
    graph_->xScale.automatic = true;
    invalidate();
}

void CTrazor::setYScaleAuto(int)
{
    graph_->yScale.automatic = true;
    invalidate();
}

bool CTrazor::isXScaleAuto(int) const
{
    return graph_->xScale.automatic;
}

bool CTrazor::isYScaleAuto(int) const
{
    return graph_->yScale.automatic;
}

double CTrazor::xScaleMin(int) const
{
    // Asks the graph for the limit in force and does not read the stored one, which may be out of
    // date while the scale is automatic.
    return graph_->xLow();
}

double CTrazor::xScaleMax(int) const
{
    return graph_->xHigh();
}

double CTrazor::yScaleMin(int) const
{
    return graph_->yLow();
}

double CTrazor::yScaleMax(int) const
{
    return graph_->yHigh();
}

// ---------------------------------------------------------------- tracers

void CTrazor::enableTracer(bool on, int markerType, int labelKind, int curve, int tracer, int)
{
    // Creates the tracer at first use, so any index works, unlike the fixed vertical lines. Its x
    // is left alone, so a tracer that is switched off and on again keeps its place.
    trazor::TracerState& state = graph_->tracers[tracer];
    state.enabled = on;
    state.markerType = markerType;
    state.labelKind = labelKind;
    state.curve = curve;
}

void CTrazor::setTracerColour(const QColor& colour, int tracer, int)
{
    graph_->tracers[tracer].colour = colour;
}

void CTrazor::setTracerRotationAngle(double angle, int)
{
    graph_->tracerAngle = angle;
}

double CTrazor::updateTracer(int px, int tracer, int)
{
    const auto it = graph_->tracers.find(tracer);
    const Curve* curve = it == graph_->tracers.end() ? nullptr : graph_->curve(it->second.curve);
    // Without a point to sit on, the tracer is not moved: the caller gets the x under the pixel,
    // while tracerX() keeps its former value.
    if (!curve || curve->isEmpty())
        return WC2DCx(px);
    // With points at columns 10, 20 and 30, a px of 15 picks the one at 20, and a px of 35 picks
    // the last one.
    const int point = trazor::firstPointAtOrRightOf(*curve, px, trazor::xMapping(*graph_, screenLayout_->dataRect));
    it->second.x = curve->x(point);
    return it->second.x;
}

namespace {

// Getters read through this and not through operator[], which would add a tracer for each index
// asked about.
const trazor::TracerState& tracerOf(const GraphState& graph, int tracer)
{
    static const trazor::TracerState defaults;
    const auto it = graph.tracers.find(tracer);
    return it == graph.tracers.end() ? defaults : it->second;
}

} // namespace

bool CTrazor::isTracerEnabled(int tracer, int) const
{
    return tracerOf(*graph_, tracer).enabled;
}

int CTrazor::tracerMarkerType(int tracer, int) const
{
    return tracerOf(*graph_, tracer).markerType;
}

int CTrazor::tracerLabelKind(int tracer, int) const
{
    return tracerOf(*graph_, tracer).labelKind;
}

int CTrazor::tracerCurve(int tracer, int) const
{
    return tracerOf(*graph_, tracer).curve;
}

QColor CTrazor::tracerColour(int tracer, int) const
{
    return tracerOf(*graph_, tracer).colour;
}

double CTrazor::tracerRotationAngle(int) const
{
    return graph_->tracerAngle;
}

double CTrazor::tracerX(int tracer, int) const
{
    return tracerOf(*graph_, tracer).x;
}

// ------------------------------------------------------------ conversions

double CTrazor::WC2DCx(double px, int) const
{
    // The mapping is built anew on each call, so a changed scale counts at once, even before the
    // next draw, while the data area remains that of the stored layout.
    return trazor::xMapping(*graph_, screenLayout_->dataRect).toValue(px);
}

double CTrazor::WC2DCy(double py, int) const
{
    return trazor::yMapping(*graph_, screenLayout_->dataRect).toValue(py);
}

int CTrazor::DC2WCx(double x, int) const
{
    return trazor::wholePixel(trazor::xMapping(*graph_, screenLayout_->dataRect).toPixel(x));
}

int CTrazor::DC2WCy(double y, int) const
{
    return trazor::wholePixel(trazor::yMapping(*graph_, screenLayout_->dataRect).toPixel(y));
}

// -------------------------------------------------------------- hit tests

bool CTrazor::inDataArea(int x, int y, int) const
{
    return screenLayout_->dataRect.contains(x, y);
}

bool CTrazor::inDataArea(int x, int y, double* dx, double* dy, int) const
{
    if (dx)
        *dx = WC2DCx(x);
    if (dy)
        *dy = WC2DCy(y);
    // The outputs were filled whether or not the pixel is inside, so a false result still comes
    // with the converted position.
    return inDataArea(x, y);
}

bool CTrazor::inXAxisArea(int x, int y, double* value, int) const
{
    const QRect& rect = screenLayout_->dataRect;
    if (value)
        *value = WC2DCx(x);
    // QRect::bottom() is the last row inside the area. With top 10 and height 200 it is 209, so
    // the x axis area begins at row 210 and ends with the last row of the plot.
    return isXinDataArea(x) && y > rect.bottom() && y < screenLayout_->size.height();
}

bool CTrazor::inYAxisArea(int x, int y, double* value, int) const
{
    const QRect& rect = screenLayout_->dataRect;
    if (value)
        *value = WC2DCy(y);
    // The strip left of the data area: with its left edge at 50, columns 0 to 49 belong to the y
    // axis and column 50 to the data.
    return y >= rect.top() && y <= rect.bottom() && x >= 0 && x < rect.left();
}

bool CTrazor::isXinDataArea(int x, int) const
{
    const QRect& rect = screenLayout_->dataRect;
    return x >= rect.left() && x <= rect.right();
}

int CTrazor::clickedIn(int x, int y, int) const
{
    // The three areas do not overlap, so the order of the tests does not affect the result. The
    // corner below and left of the data area belongs to neither axis and counts as outside.
    if (inDataArea(x, y))
        return paData;
    if (inXAxisArea(x, y, nullptr))
        return paXAxis;
    if (inYAxisArea(x, y, nullptr))
        return paYAxis;
    return paOutside;
}

void CTrazor::dataArea(int* left, int* top, int* width, int* height, int) const
{
    const QRect& rect = screenLayout_->dataRect;
    if (left)
        *left = rect.left();
    if (top)
        *top = rect.top();
    if (width)
        *width = rect.width();
    if (height)
        *height = rect.height();
}

double CTrazor::inLabel(int x, int y, int) const
{
    // The boxes are computed afresh from the current graph, with text measured for the screen font
    // as in setLayoutSize(), so a label just added can be hit before it is painted.
    trazor::TextCache screenText;
    screenText.use(graph_->font(), nullptr);
    const QVector<trazor::LabelBox> boxes = trazor::pointLabelBoxes(*graph_, *screenLayout_, screenText);
    // Searched from the back, so that where boxes overlap the later one in the list wins.
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
        if (it->rect.contains(QPointF(x, y)))
            return it->anchorX;
    }
    return -1.0;
}


bool CTrazor::locateDataPoint(int x, int y, int* graph, int* curve, int* index, double* dx, double* dy,
                              double* distance) const
{
    const QRect& rect = screenLayout_->dataRect;
    const trazor::AxisMapping xm = trazor::xMapping(*graph_, rect);
    const trazor::AxisMapping ym = trazor::yMapping(*graph_, rect);
    double best = std::numeric_limits<double>::infinity();
    int bestCurve = -1;
    int bestIndex = -1;
    for (const auto& [id, c] : graph_->curves) {
        if (!graph_->isShown(id, c))
            continue;
        // nearerPointOf() lowers best when this curve has a nearer point, so comparing with the
        // value before the call shows whether the curve took the lead. At equal distance the
        // earlier curve keeps it.
        const double before = best;
        trazor::nearerPointOf(c, x, y, rect, xm, ym, &best, &bestIndex);
        if (best < before)
            bestCurve = id;
    }
    // No output has been written yet, so after a false result the caller's variables are as they
    // were.
    if (bestCurve < 0)
        return false;
    if (graph)
        *graph = 0;
    if (curve)
        *curve = bestCurve;
    // Searches the winning curve once more with the same layout and scales, so that index,
    // position and distance are filled in at one place for both methods.
    return locateCurvePoint(x, y, bestCurve, index, dx, dy, distance);
}

bool CTrazor::locateCurvePoint(int x, int y, int curve, int* index, double* dx, double* dy, double* distance,
                               int) const
{
    const Curve* c = graph_->curve(curve);
    if (!c || !graph_->isShown(curve, *c))
        return false;
    const QRect& rect = screenLayout_->dataRect;
    double best = std::numeric_limits<double>::infinity();
    int bestIndex = -1;
    trazor::nearerPointOf(*c, x, y, rect, trazor::xMapping(*graph_, rect), trazor::yMapping(*graph_, rect), &best,
                  &bestIndex);
    // The index is still -1 when the curve offered no point to measure.
    if (bestIndex < 0)
        return false;
    if (index)
        *index = bestIndex;
    if (dx)
        *dx = c->x(bestIndex);
    if (dy)
        *dy = c->y(bestIndex);
    if (distance)
        *distance = best;
    return true;
}

bool CTrazor::verticalCursorData(int px, int, int curve, double* dx, double* dy, int* top, int* bottom,
                                 int* index) const
{
    const Curve* c = graph_->curve(curve);
    if (!c || c->isEmpty())
        return false;
    const QRect& rect = screenLayout_->dataRect;
    // The check for an empty curve above is what makes this index usable, since the search falls
    // back to the last point.
    const int point = trazor::firstPointAtOrRightOf(*c, px, trazor::xMapping(*graph_, rect));
    if (dx)
        *dx = c->x(point);
    if (dy)
        *dy = c->y(point);
    // A point beyond the y scale would put the cursor's upper end outside the plot, so it is held
    // within the data area: with rows 10 to 209, a point at row -40 gives 10. The y returned in dy
    // stays the true value.
    if (top)
        *top = std::clamp(DC2WCy(c->y(point)), rect.top(), rect.bottom());
    if (bottom)
        *bottom = rect.bottom();
    if (index)
        *index = point;
    return true;
}
