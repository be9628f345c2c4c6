#pragma once

#include "LngBlockList.h"
#include "LngLine.h"
#include "LngPackedCursor.h"
#include "LngVarint.h"

#include <memory>
#include <unordered_map>
#include <vector>

// The lines read from a file, in file order, packed for files of millions of tiny lines: each
// line as its distance from the end of the line before, its length and the offset of its "=",
// in one to a few bytes (a line "k" takes one), with the start of every 32nd line kept whole so
// that any line is found by reading at most 31 others. Reading them in order costs one line
// each (the last line read is remembered). A line replaced later (a value written over one of
// the file) is kept aside; when most are, the list unpacks into whole records.
class TLngPackedLines
{
public:
    TLngPackedLines();
    ~TLngPackedLines();
    TLngPackedLines(const TLngPackedLines &) = delete;
    TLngPackedLines &operator=(const TLngPackedLines &) = delete;

    qint64 Size() const { return FSize; }

    // Appends a line of the file: its start is not below the end of the line before.
    void Push(const TLngLine &Line);
    TLngLine At(qint64 Index) const
    {
        if (FWhole)
            return (*FWhole)[Index];
        if (!FSet.empty())
            return atReplaced(Index);
        return decode(Index);
    }
    void Set(qint64 Index, const TLngLine &Line);

    // Appends lines First .. First + Count - 1 to Out.
    void AppendTo(qint64 First, qint64 Count, std::vector<TLngLine> &Out) const;

private:
    static constexpr int Shift = 5;
    static constexpr qint64 Mask = (qint64(1) << Shift) - 1;
    static constexpr size_t ChunkBytes = size_t(64) << 10;
    static constexpr size_t MostBytes = 24;   // of one packed line

    struct THead
    {
        qint64 start;     // of the block's first line
        quint32 chunk;
        quint32 offset;   // of the block's first packed line in its chunk
    };
    struct TCursor
    {
        qint64 index = -1;   // the line last read; -1: none
        const quint8 *next = nullptr;
        TLngLine line{};
    };

    // Inline: a pass over a large file reads every line through it. Two cursors, so that two
    // passes going on at once (a line and the lines fetched ahead of it, or a pass in order and
    // look-ups elsewhere) do not throw each other back to their blocks' starts.
    TLngLine decode(qint64 index) const
    {
        bool fresh;
        const int k = LngPackedCursor::Pick<Shift>(FCursors, FLast, index, &fresh);
        if (fresh)
            toBlock(FCursors[k], index);
        FLast = k;
        TCursor &c = FCursors[k];
        while (c.index < index) {
            const quint8 *p = c.next;
            const quint8 tag = *p++;
            quint64 gap = tag & GapMore;
            if (gap == GapMore)
                gap = LngVarint::Get(p);
            quint64 len = tag >> 3;
            if (len == LenMore)
                len = LngVarint::Get(p);
            c.line.start = c.line.start + qint64(c.line.len) + qint64(gap);
            c.line.len = quint32(len);
            c.line.eq = (tag & BareBit) ? TLngLine::NoEq : quint32(LngVarint::Get(p));
            c.next = p;
            ++c.index;
        }
        return c.line;
    }
    void toBlock(TCursor &c, qint64 index) const;
    TLngLine atReplaced(qint64 index) const;

    // A line's first byte: bits 0-1 the distance from the end of the line before (3: more
    // follows), bit 2 set for a line without "=", bits 3-7 its length (31: more follows). Then,
    // as needed, the distance, the length and the offset of "=", seven bits a byte.
    static constexpr quint8 GapMore = 3;
    static constexpr quint8 BareBit = 4;
    static constexpr quint8 LenMore = 31;

    void unpack();

    std::vector<std::unique_ptr<quint8[]>> FChunks;
    size_t FUsed = ChunkBytes;   // bytes used in the last chunk
    TLngBlockList<THead, 10> FHeads;
    qint64 FSize = 0;
    qint64 FPushEnd = 0;         // the end of the line pushed last
    mutable TCursor FCursors[2];
    mutable int FLast = 0;   // the cursor used last
    std::unordered_map<qint64, TLngLine> FSet;   // lines replaced since
    std::unique_ptr<TLngBlockList<TLngLine, 12>> FWhole;   // once unpacked: every line whole
};
