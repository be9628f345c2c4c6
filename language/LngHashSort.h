#pragma once

#include "LngZeroed.h"

#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

// Items (lines or entries) under the hashes of their keys, sorted by hash: what a large sheet is
// paired or searched for repeated keys with, reading in order where a hash table would be read
// at random.
namespace LngHashSort {

struct THashed
{
    // Left unwritten when a list is resized: every item is written before it is read, and a
    // list of millions would otherwise be zeroed for nothing.
    THashed() {}
    THashed(quint32 Hash, qint32 Item)
        : hash(Hash)
        , item(Item)
    {
    }
    quint32 hash;
    qint32 item;
};

// An empty list that holds size items without growing, asking for huge pages (it is written at
// random by the sort).
inline std::vector<THashed> Reserved(std::size_t size)
{
    std::vector<THashed> v;
    v.reserve(size);
    LngZeroed::AdviseHuge(v.data(), size * sizeof(THashed));
    return v;
}

// Sorts by hash, items of one hash kept in the order given: eleven bits at a time, each pass
// reading in order and writing to 2,048 places that each go on in order (the places of all
// three passes counted in one read). Other is scratch space, kept for the next sort (the two
// hold each other's storage after it).
inline void SortByHash(std::vector<THashed> &items, std::vector<THashed> &other)
{
    other.resize(items.size());
    std::vector<std::size_t> places(3 * 2048);
    std::size_t *const at[3] = {places.data(), places.data() + 2048, places.data() + 4096};
    for (const THashed &h : items) {
        ++at[0][h.hash & 2047];
        ++at[1][(h.hash >> 11) & 2047];
        ++at[2][h.hash >> 22];
    }
    for (std::size_t *const a : at) {
        std::size_t sum = 0;
        for (int k = 0; k < 2048; ++k)
            sum += std::exchange(a[k], sum);
    }
    for (const int pass : {0, 1, 2}) {
        std::size_t *const a = at[pass];
        const int shift = 11 * pass;
        for (const THashed &h : items)
            other[a[(h.hash >> shift) & 2047]++] = h;
        items.swap(other);
    }
}

} // namespace LngHashSort
