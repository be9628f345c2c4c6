#pragma once

#include "LngZeroed.h"

#include <QtGlobal>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A list that grows in fixed blocks and never moves its items, so that filling it from a large
// file never holds two copies of it at once (as the doubling of a vector would). Items are
// default-initialised: plain structs are not zeroed first. With Zeroed, blocks of plain structs
// come from LngZeroed (large ones mapped fresh, in huge pages where offered).
template<class T, int Shift, bool Zeroed = false>
class TLngBlockList
{
public:
    qint64 Size() const { return FSize; }

    T &Push(T &&item)
    {
        if (size_t(FSize >> Shift) == FBlocks.size())
            FBlocks.push_back(newBlock());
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
    static constexpr size_t BlockBytes = sizeof(T) << Shift;
    struct TFree
    {
        void operator()(T *Block) const
        {
            if constexpr (Zeroed)
                LngZeroed::Free(Block, BlockBytes);
            else
                delete[] Block;
        }
    };
    using TBlock = std::unique_ptr<T[], TFree>;

    static TBlock newBlock()
    {
        if constexpr (Zeroed) {
            static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
            return TBlock(static_cast<T *>(LngZeroed::Allocate(BlockBytes)));
        } else {
            return TBlock(new T[size_t(1) << Shift]);
        }
    }

    std::vector<TBlock> FBlocks;
    qint64 FSize = 0;
};
