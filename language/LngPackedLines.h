#pragma once

#include "LngBlockList.h"
#include "LngLine.h"
#include "LngVarint.h"

#include <memory>
#include <vector>

// The lines read from a file, in file order, packed for files of millions of tiny lines: each
// line as its distance from the end of the line of the file before, its length and the offset
// of its "=", in one to a few bytes (a line "k" takes one), with the start of every 32nd line
// kept whole. A line is read by unpacking its block of 32 into a small buffer, where the
// block's other lines are then plain reads: a pass in order unpacks each line once. A line
// replaced later (a value written over one of the file) goes into its block held unpacked
// while it is written; once a line of another block is replaced, that block is packed again,
// elsewhere in the chunks (the room it leaves is taken back once that outgrows what is used),
// so that a fill that replaces a third of a large file's lines keeps them packed too.
class TLngPackedLines
{
public:
    TLngPackedLines();
    ~TLngPackedLines();
    TLngPackedLines(const TLngPackedLines &) = delete;
    TLngPackedLines &operator=(const TLngPackedLines &) = delete;

    qint64 Size() const { return FSize; }

    // Appends a line (of the file, or a written one whose start is below 0); every line is
    // pushed before any is replaced.
    void Push(const TLngLine &Line);
    TLngLine At(qint64 Index) const { return decode(Index); }
    void Set(qint64 Index, const TLngLine &Line);
    // Count lines are about to be replaced (a hint; the lines stay packed whatever it says).
    void WillSet(qint64 Count);
    // The bytes the list holds on the heap, about.
    qint64 MemoryUsed() const;

    // Where one reader stands: the blocks it unpacked last. A reader with a cursor of its own
    // never touches the list's own blocks, so that readers on several threads may read one
    // list at once, while nothing changes it.
    class TCursor;
    TLngLine At(qint64 Index, TCursor &Cursor) const;

    // Appends lines First .. First + Count - 1 to Out.
    void AppendTo(qint64 First, qint64 Count, std::vector<TLngLine> &Out) const;

private:
    static constexpr int Shift = 5;
    static constexpr qint64 Mask = (qint64(1) << Shift) - 1;
    static constexpr size_t ChunkBytes = size_t(64) << 10;
    static constexpr size_t MostBytes = 24;   // of one packed line

    struct THead
    {
        qint64 start;     // where the distance of the block's first line is counted from
        quint32 chunk;
        quint16 offset;   // of the block's first packed line in its chunk
        quint16 room;     // the bytes the block may take there
    };
    static_assert(ChunkBytes <= 65536, "offsets in a chunk take 16 bits");
    // Room left after a block packed again, so that writing it once more mostly fits in place.
    static constexpr size_t Slack = 8;
    // One block unpacked. Two of them, so that two passes going on at once (a line and the
    // lines fetched ahead of it, or a pass in order and look-ups elsewhere) do not unpack each
    // other's blocks again and again.
    struct TBlock
    {
        qint64 block = -1;   // -1: none
        TLngLine lines[size_t(1) << Shift];
    };

    // Inline: a pass over a large file reads every line through it.
    TLngLine decode(qint64 index) const { return decodeWith(index, FBlocks, FLast); }
    TLngLine decodeWith(qint64 index, TBlock (&blocks)[2], int &last) const
    {
        const qint64 b = index >> Shift;
        if (blocks[last].block != b) {
            last = 1 - last;
            if (blocks[last].block != b)
                unpackBlock(b, blocks[last]);
        }
        return blocks[last].lines[index & Mask];
    }
    // The lines of block b, written to Out (as many as the block holds); their count.
    int decodeBlock(qint64 b, TLngLine *Out) const;
    // Lines From .. Upto - 1 of block b as packed, written to Out.
    void decodeLines(qint64 b, int From, int Upto, TLngLine *Out) const;
    // Block b as it stands (the written one included).
    void unpackBlock(qint64 b, TBlock &into) const;

    // A line's first byte: bits 0-1 the distance from the end of the last line of the file
    // before it (3: more follows), bit 2 set for a line without "=", bits 3-7 its length (31:
    // more follows). Then, as needed, the distance (zigzag: a written line's start is below 0,
    // and so may be the distance after it), the length and the offset of "=", seven bits a
    // byte. A written line leaves the end where it was: the next line of the file is counted
    // from the one before.
    static constexpr quint8 GapMore = 3;
    static constexpr quint8 BareBit = 4;
    static constexpr quint8 LenMore = 31;

    // Packs Line at p, counted from End (moved on past a line of the file); past its end.
    static quint8 *encode(quint8 *p, const TLngLine &Line, qint64 &End);
    // Room for a block of MostBytes a line at the end of the chunks; where it starts.
    quint8 *blockRoom(quint32 &Chunk, quint16 &Offset);
    // Packs the block being written again, at the end of the chunks.
    void packWritten();
    // Packs every block again into fresh chunks, dropping the room that writes left.
    void compact();

    std::vector<std::unique_ptr<quint8[]>> FChunks;
    size_t FUsed = ChunkBytes;   // bytes used in the last chunk
    TLngBlockList<THead, 10> FHeads;
    qint64 FSize = 0;
    qint64 FPushEnd = 0;         // the end of the line pushed last
    mutable TBlock FBlocks[2];
    mutable int FLast = 0;   // the block read last
    // The block whose lines are being replaced, unpacked, newer than its packed bytes; the
    // blocks unpacked above show its lines too.
    TBlock FWritten;
    size_t FLeft = 0;   // bytes of blocks packed again elsewhere since the last compaction
};

// Two blocks, as the list keeps for itself. Valid for one list while it is unchanged (a line
// pushed or replaced since leaves it showing the list as it was).
class TLngPackedLines::TCursor
{
    friend class TLngPackedLines;
    TBlock blocks[2];
    int last = 0;
};

inline TLngLine TLngPackedLines::At(qint64 Index, TCursor &Cursor) const
{
    return decodeWith(Index, Cursor.blocks, Cursor.last);
}
