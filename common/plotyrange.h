#pragma once

// The automatic Y range of the spectrum plots of both programs, worked out in
// counts.

// A y range as a bottom and a top.
struct YRange {
    double bottom = 0.0;
    double top = 0.0;
};

// The top of an automatic Y range: the highest value shown with room above
// it, so the highest point is not drawn on the frame. The room is 10 % of the
// drawn height on each scale type: 1.1 linear, 1.21 (1.1 squared) on the
// square-root scale, and on the logarithmic scale 10^0.275 up to 10000 and
// 10^1.1 above.
double plotYTopWithHeadroom(double highest, int scaleType);

// The range for the lowest and highest count of a stretch (0 and 0 for a
// stretch without points): the bottom is the lowest count but at least 0.8
// (so a logarithmic axis never reaches 0), the top is the highest count but
// at least 10, raised by plotYTopWithHeadroom.
YRange plotYRangeOfCounts(double lowestCount, double highestCount, int scaleType);
