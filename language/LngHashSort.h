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
// reading in order and writing to 2,048 places that each go on in order. Other is scratch
// space, kept for the next sort (the two hold each other's storage after it).
inline void SortByHash(std::vector<THashed> &items, std::vector<THashed> &other)
{
    other.resize(items.size());
    for (const int shift : {0, 11, 22}) {
        std::size_t at[2048] = {};
        for (const THashed &h : items)
            ++at[(h.hash >> shift) & 2047];
        std::size_t sum = 0;
        for (std::size_t &a : at)
            sum += std::exchange(a, sum);
        for (const THashed &h : items)
            other[at[(h.hash >> shift) & 2047]++] = h;
        items.swap(other);
    }
}

} // namespace LngHashSort
