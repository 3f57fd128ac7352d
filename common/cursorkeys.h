#pragma once

#include <optional>

// The keys that move the cursor of the spectrum plots of both programs,
// counted in steps of the cursor: Left -1 and Right +1 (0 while Ctrl alone
// is held), Page Up +50 and Page Down -50.
namespace CursorKeys {

// The steps of a key (a Qt::Key); nothing for a key that is none of them.
std::optional<int> steps(int key, bool ctrlAlone);

// x moved by steps of width; x itself for 0 steps, whatever the width.
double moved(double x, int steps, double width);

} // namespace CursorKeys
