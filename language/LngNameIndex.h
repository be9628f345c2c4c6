#pragma once

#include <QVarLengthArray>
#include <QtGlobal>

#include <vector>

// A hash index from a folded name to one item (a section or a line), open addressing over
// the items' numbers. The caller supplies the hash and the equality test, so the index holds
// no copy of any name: eight bytes a slot.
class TLngNameIndex
{
public:
    bool Built() const { return FBuilt; }
    void SetBuilt() { FBuilt = true; }
    void Clear()
    {
        FSlots = {};
        FUsed = 0;
        FBuilt = false;
    }

    void Reserve(qsizetype count)
    {
        qsizetype cap = 16;
        while (cap * 3 < count * 4)
            cap *= 2;
        if (cap > qsizetype(FSlots.size()))
            rehash(cap);
    }

    // The item stored for a name of that hash for which same(item) holds; -1 when none.
    template<class Same>
    qint32 Find(quint32 hash, Same same) const
    {
        if (FSlots.empty())
            return -1;
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const TSlot &s = FSlots[i];
            if (s.item < 0)
                return -1;
            if (s.hash == hash && same(s.item))
                return s.item;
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
    // hash) stores it (by Put or PutFirst, or not at all). The hashes come first, in one pass
    // over the names; then each slot is fetched a few items ahead of its insertion, as a large
    // index lies mostly outside the caches.
    template<class HashOf, class PutItem>
    void Fill(qint64 count, HashOf hashOf, PutItem put)
    {
        constexpr qint64 Ahead = 16;
        Reserve(count);
        // On the stack for the sheets of ordinary size, which a pass over a project meets by
        // the thousand.
        QVarLengthArray<quint32, 256> hashes(count);
        for (qint64 i = 0; i < count; ++i)
            hashes[i] = hashOf(i);
        for (qint64 i = 0; i < count; ++i) {
            if (i + Ahead < count)
                Prefetch(hashes[i + Ahead]);
            put(i, hashes[i]);
        }
        SetBuilt();
    }

    // Asks the processor for the slot of a hash ahead of its use: a large index lies mostly
    // outside the caches, and fetching a few slots at once overlaps their waits.
    void Prefetch(quint32 hash) const
    {
        if (!FSlots.empty())
            __builtin_prefetch(&FSlots[hash & (FSlots.size() - 1)]);
    }

private:
    struct TSlot
    {
        quint32 hash = 0;
        qint32 item = -1;
    };

    template<class Same>
    qint32 put(quint32 hash, qint32 item, Same same, bool replace)
    {
        if ((FUsed + 1) * 4 > qsizetype(FSlots.size()) * 3)
            rehash(FSlots.empty() ? 16 : qsizetype(FSlots.size()) * 2);
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            TSlot &s = FSlots[i];
            if (s.item < 0) {
                s = TSlot{hash, item};
                ++FUsed;
                return -1;
            }
            if (s.hash == hash && same(s.item)) {
                const qint32 old = s.item;
                if (replace)
                    s.item = item;
                return old;
            }
        }
    }

    void rehash(qsizetype capacity)
    {
        std::vector<TSlot> old;
        old.swap(FSlots);
        FSlots.assign(size_t(capacity), TSlot{});
        const size_t mask = FSlots.size() - 1;
        for (const TSlot &s : old) {
            if (s.item < 0)
                continue;
            size_t i = s.hash & mask;
            while (FSlots[i].item >= 0)
                i = (i + 1) & mask;
            FSlots[i] = s;
        }
    }

    std::vector<TSlot> FSlots;
    qsizetype FUsed = 0;
    bool FBuilt = false;
};
