#pragma once

#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

// A list that grows in fixed blocks and never moves its items, so that filling it from a large
// file never holds two copies of it at once (as the doubling of a vector would). Items are
// default-initialised: plain structs are not zeroed first.
template<class T, int Shift>
class TLngBlockList
{
public:
    qint64 Size() const { return FSize; }

    T &Push(T &&item)
    {
        if (size_t(FSize >> Shift) == FBlocks.size()) {
            std::unique_ptr<T[]> block(new T[size_t(1) << Shift]);
            FBlocks.push_back(std::move(block));
        }
        T &slot = (*this)[FSize++];
        slot = std::move(item);
        return slot;
    }

    T &Back() { return (*this)[FSize - 1]; }

    // Appends items First .. First + Count - 1 to Out, a block's run at a time.
    template<class Vector>
    void AppendTo(qint64 First, qint64 Count, Vector &Out) const
    {
        while (Count > 0) {
            const T *from = &(*this)[First];
            const qint64 run = qMin(Count, (qint64(1) << Shift) - (First & Mask));
            Out.insert(Out.end(), from, from + run);
            First += run;
            Count -= run;
        }
    }

    T &operator[](qint64 i) { return FBlocks[size_t(i >> Shift)][size_t(i & Mask)]; }
    const T &operator[](qint64 i) const { return FBlocks[size_t(i >> Shift)][size_t(i & Mask)]; }

private:
    static constexpr qint64 Mask = (qint64(1) << Shift) - 1;
    std::vector<std::unique_ptr<T[]>> FBlocks;
    qint64 FSize = 0;
};
