#pragma once

#include "LngBlockList.h"
#include "LngBuffer.h"
#include "LngFold.h"

#include <QString>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

// One stored line. A line read from the file is a span of the buffer (the trimmed line and the
// offset of its first "="), decoded when asked for; a line written later owns its text.
// Left uninitialised by default, so that the blocks of a large file are not written twice.
struct TLngLine
{
    static constexpr quint32 NoEq = std::numeric_limits<quint32>::max();

    qint64 start;   // offset in the buffer; below 0: -1 - the index of its owned text
    quint32 len;    // owned text: the length of the key it was written under (0 for a bare line)
    quint32 eq;     // offset of the first "=" in the line; NoEq for a bare line
};

// How a document holds the lines read from its file: blocks that never move.
using TLngLineBlocks = TLngBlockList<TLngLine, 12>;

// The lines of a section, read by position: a copy of them, or the document's own lines lent
// while it is unchanged (a pass over a large file's sheets that reads each once need not copy
// its lines).
class TLngLineList
{
public:
    size_t size() const { return FBlocks ? size_t(FCount) + (FAdded ? FAdded->size() : 0) : FOwned.size(); }
    bool empty() const { return size() == 0; }

    const TLngLine &operator[](size_t i) const
    {
        if (!FBlocks)
            return FOwned[i];
        return qint64(i) < FCount ? (*FBlocks)[FFirst + qint64(i)] : (*FAdded)[i - size_t(FCount)];
    }
    const TLngLine &at(size_t i) const
    {
        if (i >= size())
            throw std::out_of_range("TLngLineList::at");
        return (*this)[i];
    }

    // The copy, filled by whoever makes it.
    std::vector<TLngLine> &Owned() { return FOwned; }

    // Lends lines First .. First + Count - 1 of Blocks, then those of Added (when given).
    void Lend(const TLngLineBlocks &Blocks, qint64 First, qint64 Count, const std::vector<TLngLine> *Added)
    {
        FOwned.clear();
        FBlocks = &Blocks;
        FFirst = First;
        FCount = Count;
        FAdded = Added;
    }

private:
    std::vector<TLngLine> FOwned;
    const TLngLineBlocks *FBlocks = nullptr;
    qint64 FFirst = 0;
    qint64 FCount = 0;
    const std::vector<TLngLine> *FAdded = nullptr;
};

// The stored lines of one section as they stand at one moment, for a reader that keeps them
// (FEntries): the lines share the file's bytes with the document, so that loading a sheet
// copies no text.
struct TLngSheetLines
{
    std::shared_ptr<const TLngBuffer> bytes;
    LngFold::TRule rule = LngFold::TRule::Ansi;
    TLngLineList lines;
    std::vector<QString> texts;   // the owned texts the lines refer to
    // offset in the buffer of the section's header line (where its name stands); -1 when there
    // is no such section or its name was written later
    qint64 nameStart = -1;
};
