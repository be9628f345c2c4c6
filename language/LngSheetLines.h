#pragma once

#include "LngBuffer.h"
#include "LngFold.h"
#include "LngLine.h"
#include "LngPackedLines.h"
#include "LngZeroed.h"

#include <QString>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

// How a document holds the lines read from its file.
using TLngLineBlocks = TLngPackedLines;

// The lines of a section, read by position: a copy of them, or the document's own lines lent
// while it is unchanged (a pass over a large file's sheets that reads each once need not copy
// its lines).
class TLngLineList
{
public:
    size_t size() const { return FBlocks ? size_t(FCount) + (FAdded ? FAdded->size() : 0) : FOwned.size(); }
    bool empty() const { return size() == 0; }

    TLngLine operator[](size_t i) const
    {
        if (!FBlocks)
            return FOwned[i];
        return lentAt(i);
    }
    TLngLine at(size_t i) const
    {
        if (i >= size())
            throw std::out_of_range("TLngLineList::at");
        return (*this)[i];
    }

    // The copy, filled by whoever makes it.
    std::vector<TLngLine> &Owned() { return FOwned; }
    // The lines of a copy, in one array; nullptr while they are lent.
    const TLngLine *Data() const { return FBlocks ? nullptr : FOwned.data(); }
    // Turns lent lines into a copy, for a reader that goes through them out of order (lent
    // lines are read fastest in order).
    void Own()
    {
        if (!FBlocks)
            return;
        std::vector<TLngLine> lines;
        lines.reserve(size());
        // read at random from here on
        LngZeroed::AdviseHuge(lines.data(), lines.capacity() * sizeof(TLngLine));
        FBlocks->AppendTo(FFirst, FCount, lines);
        if (FAdded)
            lines.insert(lines.end(), FAdded->begin(), FAdded->end());
        FOwned = std::move(lines);
        FBlocks = nullptr;
        FAdded = nullptr;
        FCursor.cursor.reset();
    }

    // Lends lines First .. First + Count - 1 of Blocks, then those of Added (when given).
    void Lend(const TLngLineBlocks &Blocks, qint64 First, qint64 Count, const std::vector<TLngLine> *Added)
    {
        FOwned.clear();
        FBlocks = &Blocks;
        FFirst = First;
        FCount = Count;
        FAdded = Added;
        FCursor.cursor = std::make_unique<TLngPackedLines::TCursor>();
    }

private:
    // Apart, so that reading a copy stays small enough to be inlined everywhere.
    Q_NEVER_INLINE TLngLine lentAt(size_t i) const
    {
        return qint64(i) < FCount ? FBlocks->At(FFirst + qint64(i), *FCursor.cursor) : (*FAdded)[i - size_t(FCount)];
    }

    // Lent lines are read through a cursor of the list's own, so that lists lent by one document
    // may be read on several threads at once; a copy of the list gets a cursor of its own.
    struct TOwnCursor
    {
        std::unique_ptr<TLngPackedLines::TCursor> cursor;

        TOwnCursor() = default;
        TOwnCursor(const TOwnCursor &other) { *this = other; }
        TOwnCursor &operator=(const TOwnCursor &other)
        {
            if (this != &other)
                cursor = other.cursor ? std::make_unique<TLngPackedLines::TCursor>() : nullptr;
            return *this;
        }
        TOwnCursor(TOwnCursor &&) = default;
        TOwnCursor &operator=(TOwnCursor &&) = default;
    };

    std::vector<TLngLine> FOwned;
    const TLngLineBlocks *FBlocks = nullptr;
    qint64 FFirst = 0;
    qint64 FCount = 0;
    const std::vector<TLngLine> *FAdded = nullptr;
    TOwnCursor FCursor;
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
