#include "LngPackedLines.h"

#include "LngVarint.h"

#include <algorithm>

TLngPackedLines::TLngPackedLines() = default;
TLngPackedLines::~TLngPackedLines() = default;

quint8 *TLngPackedLines::encode(quint8 *p, const TLngLine &Line, qint64 &End)
{
    quint8 *const begin = p++;
    const qint64 gap = Line.start - End;
    const bool bare = Line.eq == TLngLine::NoEq;
    quint8 tag = bare ? BareBit : 0;
    if (gap >= 0 && gap < GapMore) {
        tag |= quint8(gap);
    } else {
        tag |= GapMore;
        p = LngVarint::Put(p, LngVarint::Zigzag(gap));
    }
    if (Line.len < LenMore)
        tag |= quint8(Line.len << 3);
    else {
        tag |= quint8(LenMore << 3);
        p = LngVarint::Put(p, Line.len);
    }
    if (!bare)
        p = LngVarint::Put(p, Line.eq);
    *begin = tag;
    if (Line.start >= 0)
        End = Line.start + qint64(Line.len);
    return p;
}

quint8 *TLngPackedLines::blockRoom(quint32 &Chunk, quint16 &Offset)
{
    // A block lies in one chunk, so that reading it never crosses one.
    if (FChunks.empty() || FUsed + MostBytes * (size_t(Mask) + 1) > ChunkBytes) {
        // zeroed: reading a block may look at the byte after its last line
        FChunks.push_back(std::unique_ptr<quint8[]>(new quint8[ChunkBytes]()));
        FUsed = 0;
    }
    Chunk = quint32(FChunks.size() - 1);
    Offset = quint16(FUsed);
    return FChunks.back().get() + FUsed;
}

void TLngPackedLines::Push(const TLngLine &Line)
{
    Q_ASSERT(FWritten.block < 0 && FLeft == 0);
    if ((FSize & Mask) == 0) {
        quint32 chunk = 0;
        quint16 offset = 0;
        blockRoom(chunk, offset);
        FHeads.Push(THead{Line.start, chunk, offset, 0});
        FPushEnd = Line.start;
    }
    quint8 *const begin = FChunks.back().get() + FUsed;
    FUsed += size_t(encode(begin, Line, FPushEnd) - begin);
    FHeads.Back().room = quint16(FUsed - FHeads.Back().offset);
    // A block unpacked before this line was pushed lacks it.
    for (TBlock &b : FBlocks)
        if (b.block == (FSize >> Shift))
            b.block = -1;
    ++FSize;
}

int TLngPackedLines::decodeBlock(qint64 b, TLngLine *Out) const
{
    const int n = int(qMin(FSize - (b << Shift), Mask + 1));
    decodeLines(b, 0, n, Out);
    return n;
}

void TLngPackedLines::decodeLines(qint64 b, int From, int Upto, TLngLine *Out) const
{
    const THead &h = FHeads[b];
    const quint8 *p = FChunks[h.chunk].get() + h.offset;
    qint64 end = h.start;   // the first line's distance is 0
    const auto next = [&](TLngLine &l) {
        const quint8 tag = *p++;
        qint64 gap = tag & GapMore;
        if (gap == GapMore)
            gap = LngVarint::Unzigzag(LngVarint::Get(p));
        // A length of 31 or more follows the tag, mostly in one byte: taken without a jump
        // that the lengths of a file's lines, long and short by turns, would mispredict.
        quint64 len = tag >> 3;
        const bool more = len == LenMore;
        const quint8 after = *p;
        len = more ? after : len;
        p += more;
        if (Q_UNLIKELY(more & bool(after & 0x80))) {
            --p;
            len = LngVarint::Get(p);
        }
        l.start = end + gap;
        l.len = quint32(len);
        l.eq = (tag & BareBit) ? TLngLine::NoEq : quint32(LngVarint::Get(p));
        if (l.start >= 0)
            end = l.start + qint64(len);
    };
    // The lines before From are read past (each line's place follows from the one before), and
    // those after Upto not read at all.
    TLngLine skipped;
    for (int i = 0; i < From; ++i)
        next(skipped);
    for (int i = From; i < Upto; ++i)
        next(Out[i - From]);
}

void TLngPackedLines::unpackBlock(qint64 b, TBlock &into) const
{
    if (b == FWritten.block)
        std::copy(std::begin(FWritten.lines), std::end(FWritten.lines), into.lines);
    else
        decodeBlock(b, into.lines);
    into.block = b;
}

void TLngPackedLines::Set(qint64 Index, const TLngLine &Line)
{
    const qint64 b = Index >> Shift;
    if (FWritten.block != b) {
        packWritten();
        // The block was mostly just read: taken from the blocks unpacked when it is there.
        const TBlock *read = FBlocks[0].block == b ? &FBlocks[0] : FBlocks[1].block == b ? &FBlocks[1] : nullptr;
        if (read)
            std::copy(std::begin(read->lines), std::end(read->lines), FWritten.lines);
        else
            decodeBlock(b, FWritten.lines);
        FWritten.block = b;
    }
    FWritten.lines[Index & Mask] = Line;
    for (TBlock &block : FBlocks)
        if (block.block == b)
            block.lines[Index & Mask] = Line;
}

void TLngPackedLines::WillSet(qint64 Count)
{
    Q_UNUSED(Count);
}

void TLngPackedLines::packWritten()
{
    const qint64 b = FWritten.block;
    if (b < 0)
        return;
    FWritten.block = -1;
    THead &h = FHeads[b];
    const int n = int(qMin(FSize - (b << Shift), Mask + 1));
    quint8 packed[MostBytes << Shift];
    quint8 *p = packed;
    qint64 end = h.start;
    for (int i = 0; i < n; ++i)
        p = encode(p, FWritten.lines[i], end);
    const size_t size = size_t(p - packed);
    if (size <= h.room) {
        std::copy(packed, p, FChunks[h.chunk].get() + h.offset);
        return;
    }
    // Elsewhere, with some room to spare; the room it took before stays behind.
    FLeft += h.room;
    quint8 *const begin = blockRoom(h.chunk, h.offset);
    std::copy(packed, p, begin);
    const size_t room = qMin(size + Slack, ChunkBytes - FUsed);
    h.room = quint16(room);
    FUsed += room;
    if (FLeft > (FChunks.size() * ChunkBytes) / 2)
        compact();
}

void TLngPackedLines::compact()
{
    std::vector<std::unique_ptr<quint8[]>> old = std::move(FChunks);
    FChunks.clear();
    FUsed = ChunkBytes;
    TLngLine lines[size_t(1) << Shift];
    const qint64 blocks = FHeads.Size();
    for (qint64 b = 0; b < blocks; ++b) {
        THead &h = FHeads[b];
        // Read from the old chunks, packed into the new ones.
        std::swap(old, FChunks);
        const int n = decodeBlock(b, lines);
        std::swap(old, FChunks);
        quint8 *const begin = blockRoom(h.chunk, h.offset);
        quint8 *p = begin;
        qint64 end = h.start;
        for (int i = 0; i < n; ++i)
            p = encode(p, lines[i], end);
        h.room = quint16(p - begin);
        FUsed += size_t(p - begin);
    }
    FLeft = 0;
}

void TLngPackedLines::AppendTo(qint64 First, qint64 Count, std::vector<TLngLine> &Out) const
{
    if (Count <= 0)
        return;
    // Unpacked straight into Out, block by block: of the partial blocks at either end, only
    // the lines up to the last one wanted are read.
    const size_t base = Out.size();
    Out.resize(base + size_t(Count));
    TLngLine *out = Out.data() + base;
    const qint64 end = First + Count;
    for (qint64 i = First; i < end;) {
        const qint64 b = i >> Shift;
        const qint64 from = b << Shift;
        const qint64 upto = qMin(end, from + Mask + 1);
        decodeLines(b, int(i - from), int(upto - from), out);
        out += upto - i;
        i = upto;
    }
    // The block being written, newer than its packed lines.
    const qint64 w = FWritten.block;
    if (w >= 0)
        for (qint64 i = qMax(First, w << Shift); i < qMin(end, (w + 1) << Shift); ++i)
            Out[base + size_t(i - First)] = FWritten.lines[i & Mask];
}

qint64 TLngPackedLines::MemoryUsed() const
{
    return qint64(FChunks.size() * ChunkBytes) + FHeads.Size() * qint64(sizeof(THead))
           + qint64(sizeof(FWritten));
}
