#pragma once

#include <QtGlobal>

#include <vector>

// A number (or -1) for each of the positions 0 .. size - 1, as a pairing of lines gives them:
// held as runs where it stays the same or goes up by one from one position to the next (a
// translation in its reference's order, a key standing again and again, nothing found), a few
// bytes for a whole sheet; as one number a position once the runs would take more.
class TLngRunMap
{
public:
    // Size positions, each -1.
    void Reset(qint64 Size);
    qint64 Size() const { return FSize; }

    qint32 operator[](qint64 Index) const
    {
        if (FDenseMode)
            return FDense[size_t(Index)];
        if (Index >= FEnd || FRuns.empty() || Index < FRuns.front().first)
            return -1;
        if (FAt < FRuns.size() && FRuns[FAt].first <= Index
            && (FAt + 1 == FRuns.size() || Index < FRuns[FAt + 1].first))
            return valueIn(FRuns[FAt], Index);
        return valueIn(findRun(Index), Index);
    }

    // Sets position Index. Positions set in increasing order keep the runs; setting one below a
    // position set before to another value makes the map dense.
    void Set(qint64 Index, qint32 Value)
    {
        // Inline, the step a pairing in order takes at every entry: the next position, going on
        // up from the run before.
        if (!FDenseMode && Index == FEnd && !FRuns.empty() && FRuns.back().step == 1
            && Value == valueIn(FRuns.back(), Index)) {
            FEnd = Index + 1;
            return;
        }
        set(Index, Value);
    }

private:
    struct TRun
    {
        qint32 first;   // the run's first position; it goes on up to the next run's
        qint32 value;   // at first
        qint32 step;    // 0 or 1 (never 1 for -1)
    };

    static qint32 valueIn(const TRun &r, qint64 index)
    {
        return r.value + qint32(r.step * (index - r.first));
    }
    void set(qint64 index, qint32 value);
    const TRun &findRun(qint64 index) const;
    void makeDense();

    std::vector<TRun> FRuns;
    std::vector<qint32> FDense;
    bool FDenseMode = false;
    qint64 FSize = 0;
    qint64 FEnd = 0;            // one past the last position set; -1 from there on
    mutable size_t FAt = 0;     // the run found last: reads mostly go on from there
};
