/*
 * Arithmetic for moving the plot's x range, plus the wheel counter that turns input events into
 * whole steps. The PlotNavigation functions keep no state: they take a range and limits and give
 * back, or write, a new range. WheelStepCounter does keep state, the touchpad pixels not yet
 * spent, so one counter has to see the successive events of a swipe.
 */
#include "analysis/plot/plotnavigation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double smallestZoomFactor = 0.1;
constexpr int unitsPerStep = 120;

// Whole steps of an angle in eighths of a degree.
int angleSteps(int eighths)
{
    // Rounded twice: 120 eighths are 15 degrees and one step, 60 round to 8 degrees and still give
    // one step, 56 give 7 degrees and none.
    const long degrees = std::lround(eighths / 8.0);
    return static_cast<int>(std::lround(degrees / 15.0));
}

} // namespace

namespace PlotNavigation {

double zoomFactor(int amount)
{
    return std::max(smallestZoomFactor, 1.0 - amount * 0.1 / 120.0);
}

bool zoomAround(XRange& range, double centre, int amount, double first, double last)
{
    const double f = zoomFactor(amount);
    // With amount 120 the factor is 0.9, so 100 to 200 around 150 becomes 105 to 195, and the
    // centre keeps its relative place unless an end is cut off.
    const double low = std::max(first, centre - f * (centre - range.low));
    const double high = std::min(last, centre + f * (range.high - centre));
    if (!(low < high))
        return false;
    range = {low, high};
    return true;
}

XRange panned(const XRange& range, double shift, bool wholeChannels, const XRange& full)
{
    XRange moved{range.low - shift, range.high - shift};
    if (wholeChannels)
        moved = {std::floor(moved.low), std::ceil(moved.high)};
    // Measured after the rounding, which can widen the range: 10.5 to 20.5 becomes 10 to 21, and
    // the clamps below keep that width of 11.
    const double width = moved.high - moved.low;
    if (moved.low < full.low)
        moved = {full.low, full.low + width};
    if (moved.high > full.high)
        moved = {full.high - width, full.high};
    return moved;
}

XRange scrolledToShow(const XRange& range, double cursor, double dataMin, double dataMax)
{
    XRange view = range;
    const double width = view.high - view.low;
    if (cursor < view.low) {
        // For 100 to 200 and a cursor at 90 the low end goes to 80. The inner min stops a view
        // that already starts below dataMin from being pushed up.
        const double low = std::max(view.low - 2.0 * (view.low - cursor), std::min(dataMin, view.low));
        view = {low, low + width};
    }
    if (cursor > view.high) {
        const double high = std::min(view.high + 2.0 * (cursor - view.high), std::max(dataMax, view.high));
        view = {high - width, high};
    }
    return view;
}

} // namespace PlotNavigation

WheelStepCounter::Steps WheelStepCounter::take(const QPoint& angleDelta, const QPoint& pixelDelta)
{
    if (pixelDelta.isNull())
        return {angleSteps(angleDelta.x()), angleSteps(angleDelta.y())};
    pixelRest += pixelDelta;
    // Division truncates toward zero, so the rest keeps the sign of the swipe.
    const Steps steps{pixelRest.x() / unitsPerStep, pixelRest.y() / unitsPerStep};
    // Only whole steps are taken off: 100 and then 50 pixels give one step and leave 30.
    pixelRest -= QPoint(steps.horizontal, steps.vertical) * unitsPerStep;
    return steps;
}
