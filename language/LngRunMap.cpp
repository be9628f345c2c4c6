/*
 * Maps positions 0 .. Size - 1 to numbers set in rising order, held as runs that either repeat one
 * value or climb by one a position, with -1 for positions skipped. findRun remembers the last run
 * it found, so reads in order cost one or two checks. set extends the last run or opens a new one,
 * and makeDense switches to one number a position when a set position changes or the runs grow too
 * many.
 */
#include "LngRunMap.h"

#include "LngZeroed.h"

#include <algorithm>

// Frees both forms and returns to runs; Size is the number of positions makeDense will fill.
void TLngRunMap::Reset(qint64 Size)
{
    FRuns.clear();
    FRuns.shrink_to_fit();
    FDense.clear();
    FDense.shrink_to_fit();
    FDenseMode = false;
    FSize = Size;
    FEnd = 0;
    FAt = 0;
}

// The first run always starts at 0, since set's first call opens one there. The cached FAt answers
// a read in the same run or the next; otherwise upper_bound finds the first run starting past
// index, and the run before it holds index.
const TLngRunMap::TRun &TLngRunMap::findRun(qint64 index) const
{
    const auto inRun = [&](size_t k) {
        return FRuns[k].first <= index && (k + 1 == FRuns.size() || index < FRuns[k + 1].first);
    };
    if (FAt < FRuns.size()) {
        if (inRun(FAt))
            return FRuns[FAt];
        if (FAt + 1 < FRuns.size() && inRun(FAt + 1))
            return FRuns[++FAt];
    }
    const auto it = std::upper_bound(FRuns.begin(), FRuns.end(), index,
                                     [](qint64 i, const TRun &r) { return i < r.first; });
    FAt = size_t(it - FRuns.begin()) - 1;
    return FRuns[FAt];
}

void TLngRunMap::set(qint64 Index, qint32 Value)
{
    if (FDenseMode) {
        FDense[size_t(Index)] = Value;
        return;
    }
    // A position already set or skipped can only be confirmed; a different value breaks the runs.
    if (Index < FEnd) {
        if ((*this)[Index] == Value)
            return;
        makeDense();
        FDense[size_t(Index)] = Value;
        return;
    }
    if (Index > FEnd) {
        // The positions skipped read -1.
        if (FRuns.empty() || FRuns.back().value != -1 || FRuns.back().step != 0)
            FRuns.push_back(TRun{qint32(FEnd), -1, 0});
        FEnd = Index;
    }
    bool extends = false;
    if (!FRuns.empty()) {
        TRun &last = FRuns.back();
        const qint64 before = FEnd - 1;   // the last position set, in that run
        const qint32 prev = valueIn(last, before);
        // A one-position run holding v >= 0, followed by v + 1, turns into a climbing run: a run
        // at 3 holding 6, then set(4, 7), gives step 1.
        if (before == last.first && last.value >= 0 && Value == prev + 1) {
            last.step = 1;   // a run of one position takes the step of the next
            extends = true;
        } else {
            extends = Value == prev + last.step && (last.step == 0 || Value > 0);
        }
    }
    if (!extends)
        FRuns.push_back(TRun{qint32(Index), Value, 0});
    FEnd = Index + 1;
    // Twelve bytes a run against four a position: past a sixth as many runs as positions, one
    // number a position takes less.
    if (qint64(FRuns.size()) > FSize / 6 + 16)
        makeDense();
}

void TLngRunMap::makeDense()
{
    std::vector<qint32> dense;
    dense.reserve(size_t(FSize));
    LngZeroed::AdviseHuge(dense.data(), size_t(FSize) * sizeof(qint32));   // read at random
    // Positions from FEnd on stay -1.
    dense.assign(size_t(FSize), -1);
    for (size_t k = 0; k < FRuns.size(); ++k) {
        const qint64 end = k + 1 < FRuns.size() ? FRuns[k + 1].first : FEnd;
        for (qint64 i = FRuns[k].first; i < end; ++i)
            dense[size_t(i)] = valueIn(FRuns[k], i);
    }
    FDense = std::move(dense);
    FRuns.clear();
    FRuns.shrink_to_fit();
    FDenseMode = true;
}
