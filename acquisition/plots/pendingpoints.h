#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// The counts of the time steps received since they were last saved to the
// spectra file, in ascending step order; the last count of a step wins.
//
// They are kept as runs of consecutive steps with the same count, so a port
// that counts nothing for a whole acquisition holds one entry however long
// it runs, and the step in progress overwrites its own entry. Steps come in
// ascending order in practice; a step that goes back is inserted in order.
//
// Saving takes two steps, so that a save that fails loses nothing:
// markHandedOver() when the points were written into the document, and
// dropHandedOver() once that document was stored. The drop removes exactly
// the points as they were handed over; a step that arrived again after the
// hand-over stays pending.
class PendingPoints {
public:
    // Sets the count of a step (unsigned 32-bit, as the unit counts them).
    void set(quint32 step, quint32 count);

    bool isEmpty() const { return runs_.empty(); }
    // True when a count other than 0 is pending.
    bool hasNonZeroCount() const;
    // The number of pending steps.
    qint64 size() const;
    // Whether the step is pending, with its count.
    bool find(quint32 step, quint32* count) const;
    quint32 firstStep() const { return runs_.empty() ? 0 : runs_.front().first; }

    // Calls f(step, count) for every pending step in ascending order.
    template <typename F>
    void forEach(F&& f) const
    {
        for (const Run& run : runs_) {
            for (qint64 step = run.first; step <= run.last; ++step)
                f(static_cast<quint32>(step), run.count);
        }
    }

    // The points as they stand now were written into the document to save.
    void markHandedOver();
    // The document of the last hand-over was stored: its points are no
    // longer pending. Does nothing when nothing was handed over since.
    void dropHandedOver();
    // Nothing is handed over any more (a write that wrote no points).
    void clearHandOver() { handedOverRound_ = 0; }

    // Storage: the number of runs and the bytes they take.
    std::size_t runCount() const { return runs_.size(); }
    std::size_t memoryBytes() const { return runs_.capacity() * sizeof(Run); }

private:
    struct Run {
        quint32 first;
        quint32 last;
        quint32 count;
        // The hand-over round in which the run was last changed.
        quint64 round;
    };

    static bool joinable(const Run& a, const Run& b);
    void setWithinRun(std::size_t index, quint32 step, quint32 count);
    void joinWithNeighbours(std::size_t index);

    std::vector<Run> runs_;
    // Runs changed in this round are newer than any hand-over so far.
    quint64 round_ = 1;
    // The round of the last hand-over; 0 when nothing is handed over.
    quint64 handedOverRound_ = 0;
};
