/*
 * Stores step counts as sorted runs that do not overlap, and tells those already written to a
 * document from those changed later. set() appends, splits or inserts a run and then merges it
 * with its neighbours; the binary searches depend on the order this keeps. Each changed run
 * carries the current round, and a hand-over closes that round, so a later drop only has to
 * compare round numbers.
 */
#include "acquisition/plots/pendingpoints.h"

#include <algorithm>

// Runs of different rounds stay apart even with equal counts, or a drop would take new steps along
// with saved ones. The sum is 64-bit because 4294967295 + 1 would wrap to 0.
bool PendingPoints::joinable(const Run& a, const Run& b)
{
    return a.count == b.count && a.round == b.round && qint64(a.last) + 1 == b.first;
}

void PendingPoints::set(quint32 step, quint32 count)
{
    if (runs_.empty() || step > runs_.back().last) {
        const Run added{step, step, count, round_};
        if (!runs_.empty() && joinable(runs_.back(), added))
            runs_.back().last = step;
        else
            runs_.push_back(added);
        return;
    }
    // The first run that starts after the step; the run before it may hold it.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), step,
                                        [](quint32 s, const Run& run) { return s < run.first; });
    // Computed before the insert, which invalidates the iterator. For runs 0..4 and 8..9, step 6
    // gives index 1; the run before ends at 4, so a new run goes in between.
    const std::size_t index = static_cast<std::size_t>(after - runs_.begin());
    if (index > 0 && runs_[index - 1].last >= step) {
        setWithinRun(index - 1, step, count);
        return;
    }
    runs_.insert(after, Run{step, step, count, round_});
    joinWithNeighbours(index);
}

// Gives one step of a run its own count: the run splits into the part before
// the step, the step and the part after it.
void PendingPoints::setWithinRun(std::size_t index, quint32 step, quint32 count)
{
    const Run run = runs_[index];
    // An equal count from an older round still goes on, so that the step is stamped as newer than
    // the hand-over.
    if (run.count == count && run.round == round_)
        return;
    if (run.first == run.last) { // the step in progress, as a rule
        runs_[index] = Run{step, step, count, round_};
        joinWithNeighbours(index);
        return;
    }
    // Setting step 15 to 3 in a run 10..20 of zeros gives 10..14, 15 and 16..20. The outer pieces
    // keep their old round, as only the one step changed.
    std::vector<Run> pieces;
    if (step > run.first)
        pieces.push_back(Run{run.first, step - 1, run.count, run.round});
    const std::size_t stepPiece = index + pieces.size();
    pieces.push_back(Run{step, step, count, round_});
    if (step < run.last)
        pieces.push_back(Run{step + 1, run.last, run.count, run.round});
    runs_[index] = pieces.front();
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1, pieces.begin() + 1, pieces.end());
    joinWithNeighbours(stepPiece);
}

void PendingPoints::joinWithNeighbours(std::size_t index)
{
    // The right neighbour goes first, because erasing it leaves index valid for the left one.
    if (index + 1 < runs_.size() && joinable(runs_[index], runs_[index + 1])) {
        runs_[index].last = runs_[index + 1].last;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    }
    if (index > 0 && joinable(runs_[index - 1], runs_[index])) {
        runs_[index - 1].last = runs_[index].last;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

bool PendingPoints::hasNonZeroCount() const
{
    return std::any_of(runs_.begin(), runs_.end(), [](const Run& run) { return run.count != 0; });
}

qint64 PendingPoints::size() const
{
    qint64 steps = 0;
    // Widened to 64 bits, since a run 0..4294967295 has 4294967296 steps.
    for (const Run& run : runs_)
        steps += qint64(run.last) - run.first + 1;
    return steps;
}

bool PendingPoints::find(quint32 step, quint32* count) const
{
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), step,
                                        [](quint32 s, const Run& run) { return s < run.first; });
    if (after == runs_.begin() || (after - 1)->last < step)
        return false;
    if (count)
        *count = (after - 1)->count;
    return true;
}

void PendingPoints::markHandedOver()
{
    handedOverRound_ = round_;
    ++round_;
}

void PendingPoints::dropHandedOver()
{
    if (handedOverRound_ == 0)
        return;
    const quint64 handed = handedOverRound_;
    // Earlier rounds go too: if round 1 was never confirmed as stored, its runs were still pending
    // and belonged to the hand-over of round 2.
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [handed](const Run& run) { return run.round <= handed; }),
                runs_.end());
    handedOverRound_ = 0;
}
