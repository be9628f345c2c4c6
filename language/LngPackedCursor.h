#pragma once

#include <QtGlobal>

// The packed section list is read through two cursors, each at one item of a block of 2^Shift
// items, so that two passes going on at once do not throw each other back to their blocks'
// starts. A cursor serves an index when it stands in the same block, at or before it.
namespace LngPackedCursor {

// The cursor to read index with: the one used last when it serves, else the other one; with
// *Fresh set when neither serves, and the other one must first go to the index's block.
template<int Shift, class TCursor>
int Pick(const TCursor (&Cursors)[2], int Last, qint64 Index, bool *Fresh)
{
    const auto serves = [&](const TCursor &c) {
        return c.index >= 0 && c.index <= Index && (c.index >> Shift) == (Index >> Shift);
    };
    *Fresh = false;
    if (serves(Cursors[Last]))
        return Last;
    *Fresh = !serves(Cursors[1 - Last]);
    return 1 - Last;
}

} // namespace LngPackedCursor
