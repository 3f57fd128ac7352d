#pragma once

// The fitting containers report an index outside their range by throwing this
// plain integer; the callers up the chain (the document writer) catch it.
constexpr int FitIndexError = -999;

[[noreturn]] inline void throwFitIndexError()
{
    throw FitIndexError;
}
