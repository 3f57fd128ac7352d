#pragma once

#include <QPoint>

// The arithmetic of moving about the analysis spectrum plot: the wheel's
// steps, zooming x around a point, panning x and scrolling the view after
// the cursor. Ranges are in the plot's display units.
namespace PlotNavigation {

// Channels that one wheel step pans, and the zoom amount of one wheel step.
constexpr int wheelAmount = 50;

struct XRange {
    double low = 0.0;
    double high = 0.0;
};

// The zoom factor of an amount: 1 - amount x 0.1 / 120 (0.958333 for one
// step in, 1.041667 for one step out), never below 0.1, so one event zooms in
// at most tenfold and never turns a range over or makes it empty.
double zoomFactor(int amount);

// Zooms the range by the factor of the amount around centre (centre - f x
// (centre - low) to centre + f x (high - centre)), then raises the low end to
// first and lowers the high end to last. Returns false and leaves the range
// alone when nothing of it would be left between first and last.
bool zoomAround(XRange& range, double centre, int amount, double first, double last);

// The range moved down by shift (toward lower x for a positive shift); with
// wholeChannels the low end is rounded down and the high end up. It then
// keeps its width and stays inside full: a low end below full.low moves the
// range to start there, then a high end above full.high moves it to end
// there.
XRange panned(const XRange& range, double shift, bool wholeChannels, const XRange& full);

// The range that brings a cursor outside it back into view: a cursor below
// the range moves it down by twice the overshoot, but not below dataMin; a
// cursor above it (after that move) moves it up by twice the overshoot, but
// not above dataMax. The width is kept, and a range never moves away from
// the cursor.
XRange scrolledToShow(const XRange& range, double cursor, double dataMin, double dataMax);

} // namespace PlotNavigation

// Turns wheel events into steps of a mouse-wheel notch, per axis. A wheel
// gives its turn in eighths of a degree: rounded to degrees, and the degrees
// rounded to steps of 15. A touchpad gives a pixel delta instead; its pixels
// count 120 to a step, and what is left below a whole step is kept for the
// next event, so a slow swipe adds up and a fast one moves as far as the
// same turn of a wheel would.
class WheelStepCounter {
public:
    struct Steps {
        int horizontal = 0;
        int vertical = 0;
    };

    Steps take(const QPoint& angleDelta, const QPoint& pixelDelta);

private:
    QPoint pixelRest;
};
