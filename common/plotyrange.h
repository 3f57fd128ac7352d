#pragma once

// The top of an automatic Y range of the spectrum plots of both programs: the
// highest value shown with room above it, so the highest point is not drawn
// on the frame. The room is 10 % of the drawn height on each scale type: 1.1
// linear, 1.21 (1.1 squared) on the square-root scale, and on the logarithmic
// scale 10^0.275 up to 10000 and 10^1.1 above.
double plotYTopWithHeadroom(double highest, int scaleType);
