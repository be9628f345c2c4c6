#pragma once

#include "LngZeroed.h"

#include <QtGlobal>

#include <utility>

// A hash index from a folded name to one item (a section or a line), open addressing over
// the items' numbers. The caller supplies the hash and the equality test, so the index holds
// no copy of any name: eight bytes a slot. An empty slot is all zero bits, so that a large
// table comes from the system as zeroed pages, written only where items land.
class TLngNameIndex
{
public:
    TLngNameIndex() = default;
    ~TLngNameIndex() { Clear(); }
    TLngNameIndex(const TLngNameIndex &Other) = delete;
    TLngNameIndex(TLngNameIndex &&Other) noexcept { swap(Other); }
    TLngNameIndex &operator=(TLngNameIndex &&Other) noexcept
    {
        TLngNameIndex moved(std::move(Other));
        swap(moved);
        return *this;
    }
    TLngNameIndex &operator=(const TLngNameIndex &Other) = delete;
    void swap(TLngNameIndex &Other) noexcept
    {
        std::swap(FSlots, Other.FSlots);
        std::swap(FCapacity, Other.FCapacity);
        std::swap(FUsed, Other.FUsed);
        std::swap(FBuilt, Other.FBuilt);
    }

    bool Built() const { return FBuilt; }
    void SetBuilt() { FBuilt = true; }
    void Clear()
    {
        LngZeroed::Free(FSlots, FCapacity * sizeof(TSlot));
        FSlots = nullptr;
        FCapacity = 0;
        FUsed = 0;
        FBuilt = false;
    }

    void Reserve(qsizetype count)
    {
        qsizetype cap = 16;
        while (cap * 3 < count * 4)
            cap *= 2;
        if (size_t(cap) > FCapacity)
            rehash(cap);
    }

    // The item stored for a name of that hash for which same(item) holds; -1 when none.
    template<class Same>
    qint32 Find(quint32 hash, Same same) const
    {
        if (!FCapacity)
            return -1;
        const size_t mask = FCapacity - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const TSlot &s = FSlots[i];
            if (!s.item1)
                return -1;
            if (s.hash == hash && same(qint32(s.item1 - 1)))
                return qint32(s.item1 - 1);
        }
    }

    // Stores item under its name; an item already stored for a matching name is replaced,
    // so that the later one is found. Returns the item replaced, or -1.
    template<class Same>
    qint32 Put(quint32 hash, qint32 item, Same same)
    {
        return put(hash, item, same, true);
    }

    // Stores item under its name unless an item is already stored for a matching name, so that
    // the earlier one is found. Returns that earlier item, or -1.
    template<class Same>
    qint32 PutFirst(quint32 hash, qint32 item, Same same)
    {
        return put(hash, item, same, false);
    }

    // Indexes items 0 .. count - 1 in their order: hashOf(i) gives an item's hash, then put(i,
    // hash) stores it (by Put or PutFirst, or not at all). Each hash is taken a few items ahead
    // of its insertion and its slot fetched then, as a large index lies mostly outside the
    // caches; only those few hashes are held, not one for every item.
    template<class HashOf, class PutItem>
    void Fill(qint64 count, HashOf hashOf, PutItem put)
    {
        constexpr qint64 Ahead = 16;
        Reserve(count);
        quint32 hashes[Ahead];
        for (qint64 i = 0; i < count && i < Ahead; ++i) {
            hashes[i] = hashOf(i);
            Prefetch(hashes[i]);
        }
        for (qint64 i = 0; i < count; ++i) {
            const quint32 hash = hashes[i % Ahead];
            if (i + Ahead < count) {
                hashes[i % Ahead] = hashOf(i + Ahead);
                Prefetch(hashes[i % Ahead]);
            }
            put(i, hash);
        }
        SetBuilt();
    }

    // Asks the processor for the slot of a hash ahead of its use: a large index lies mostly
    // outside the caches, and fetching a few slots at once overlaps their waits.
    void Prefetch(quint32 hash) const
    {
        if (FCapacity)
            __builtin_prefetch(&FSlots[hash & (FCapacity - 1)]);
    }

    // The item in the first slot a hash is looked for in, whatever its name; -1 when empty. What
    // a look-up will most likely read next, for fetching it ahead.
    qint32 Likely(quint32 hash) const
    {
        return FCapacity ? qint32(FSlots[hash & (FCapacity - 1)].item1) - 1 : -1;
    }

private:
    struct TSlot
    {
        quint32 hash;
        quint32 item1;   // the item + 1; 0: empty
    };
    template<class Same>
    qint32 put(quint32 hash, qint32 item, Same same, bool replace)
    {
        if ((FUsed + 1) * 4 > qsizetype(FCapacity) * 3)
            rehash(FCapacity ? qsizetype(FCapacity) * 2 : 16);
        const size_t mask = FCapacity - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            TSlot &s = FSlots[i];
            if (!s.item1) {
                s = TSlot{hash, quint32(item) + 1};
                ++FUsed;
                return -1;
            }
            if (s.hash == hash && same(qint32(s.item1 - 1))) {
                const auto old = qint32(s.item1 - 1);
                if (replace)
                    s.item1 = quint32(item) + 1;
                return old;
            }
        }
    }

    void rehash(qsizetype capacity)
    {
        TSlot *const old = FSlots;
        const size_t oldCapacity = FCapacity;
        FSlots = static_cast<TSlot *>(LngZeroed::Allocate(size_t(capacity) * sizeof(TSlot)));
        FCapacity = size_t(capacity);
        const size_t mask = FCapacity - 1;
        for (size_t k = 0; k < oldCapacity; ++k) {
            const TSlot &s = old[k];
            if (!s.item1)
                continue;
            size_t i = s.hash & mask;
            while (FSlots[i].item1)
                i = (i + 1) & mask;
            FSlots[i] = s;
        }
        LngZeroed::Free(old, oldCapacity * sizeof(TSlot));
    }

    TSlot *FSlots = nullptr;
    size_t FCapacity = 0;
    qsizetype FUsed = 0;
    bool FBuilt = false;
};
