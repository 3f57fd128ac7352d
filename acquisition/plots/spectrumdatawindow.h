#pragma once

#include <QtGlobal>

#include <array>

// The newest 8192 time steps of one probe's counts, as the live spectrum
// plot shows them. Steps are unsigned 32-bit, as the unit counts them.
//
// Until a step index of 8192 or more arrives, position i of the window is
// step i. From then on the window holds the 8192 steps up to the newest one,
// lastStep() - 8191 .. lastStep(). A step beyond the window moves it so that
// the step becomes the newest; the steps it skips over read as 0, and a jump
// of 8192 or more empties it. A step below the window is not kept here.
//
// Every step has a fixed slot (its index modulo the length), so moving the
// window by one step costs one store, not a move of all entries.
class SpectrumDataWindow {
public:
    static constexpr int length = 8192;

    // Stores the count of a step. Returns false when the step lies below the
    // window and so was not stored.
    bool add(quint32 step, quint32 count);
    // The same for a step counted in int; a negative step is not stored.
    bool add(int step, quint32 count) { return step >= 0 && add(static_cast<quint32>(step), count); }
    // All counts 0 and the newest step 0.
    void clear();

    // The step of the newest count (0 after construction and clear()).
    quint32 lastStep() const { return lastStep_; }
    // The step at position 0 of the window.
    quint32 firstStep() const { return lastStep_ >= quint32(length) ? lastStep_ - quint32(length - 1) : 0; }
    // The count at a window position 0 .. length - 1.
    quint32 at(int position) const { return slots_[static_cast<size_t>(slotOf(qint64(firstStep()) + position))]; }
    // Calls f(position, count) for the positions 0 .. length - 1 in order.
    template <typename F>
    void forEach(F&& f) const
    {
        int slot = slotOf(firstStep());
        for (int position = 0; position < length; ++position) {
            f(position, slots_[static_cast<size_t>(slot)]);
            slot = slot + 1 < length ? slot + 1 : 0;
        }
    }

private:
    static int slotOf(qint64 step) { return static_cast<int>(step % length); }
    qint64 lastStoredStep() const { return qint64(firstStep()) + (length - 1); }

    std::array<quint32, length> slots_{};
    quint32 lastStep_ = 0;
};
