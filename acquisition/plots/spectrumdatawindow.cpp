#include "acquisition/plots/spectrumdatawindow.h"

#include <algorithm>

bool SpectrumDataWindow::add(quint32 step, quint32 count)
{
    if (step < firstStep())
        return false;
    if (step <= lastStoredStep()) {
        slots_[static_cast<size_t>(slotOf(step))] = count;
        // Before the window moves, the newest step is the last one written.
        if (lastStep_ < quint32(length))
            lastStep_ = step;
        return true;
    }
    // The window moves up to this step: the slots of the steps it skips over
    // are emptied (at most a whole window), then the step takes its slot.
    const qint64 firstSkipped = std::max<qint64>(lastStoredStep() + 1, qint64(step) - length + 1);
    for (qint64 skipped = firstSkipped; skipped < step; ++skipped)
        slots_[static_cast<size_t>(slotOf(skipped))] = 0;
    slots_[static_cast<size_t>(slotOf(step))] = count;
    lastStep_ = step;
    return true;
}

void SpectrumDataWindow::clear()
{
    slots_.fill(0);
    lastStep_ = 0;
}
