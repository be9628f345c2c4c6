#pragma once

#include "LngHashSort.h"

#include <cstddef>
#include <utility>
#include <vector>

// The lists of one sort kept for the next: a list larger than the allocator keeps for reuse is
// mapped fresh from the system each time, its pages faulted in and zeroed again, which for
// millions of items costs more than the sort's own passes. A reference sheet sorted for its
// repeated keys hands its lists on to the pairing of its translation.
class TLngHashSpares
{
public:
    // An empty list that holds size items without growing: a kept one if one is large enough.
    // Kept lists too small for it are given back to the system first.
    std::vector<LngHashSort::THashed> Take(std::size_t size)
    {
        std::erase_if(FLists, [&](const std::vector<LngHashSort::THashed> &v) { return v.capacity() < size; });
        if (!FLists.empty()) {
            std::vector<LngHashSort::THashed> v = std::move(FLists.back());
            FLists.pop_back();
            v.clear();
            return v;
        }
        return LngHashSort::Reserved(size);
    }
    // Keeps a list for a later Take.
    void Give(std::vector<LngHashSort::THashed> &&list)
    {
        if (list.capacity() > 0)
            FLists.push_back(std::move(list));
        list = {};
    }
    // Gives every kept list back to the system.
    void Clear() { FLists = {}; }

private:
    std::vector<std::vector<LngHashSort::THashed>> FLists;
};
