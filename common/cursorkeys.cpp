/*
 * Maps a key to cursor steps, then steps to a position; 0 steps still means a cursor key, unlike
 * nullopt.
 */
#include "common/cursorkeys.h"

#include <Qt>

namespace {

constexpr int pageSteps = 50;

} // namespace

namespace CursorKeys {

std::optional<int> steps(int key, bool ctrlAlone)
{
    switch (key) {
    case Qt::Key_Left:
        return ctrlAlone ? 0 : -1;
    case Qt::Key_Right:
        return ctrlAlone ? 0 : 1;
    case Qt::Key_PageUp:
        return pageSteps;
    case Qt::Key_PageDown:
        return -pageSteps;
    default:
        return std::nullopt;
    }
}

double moved(double x, int steps, double width)
{
    // An infinite or NaN width times 0 would give NaN.
    return steps == 0 ? x : x + steps * width;
}

} // namespace CursorKeys
