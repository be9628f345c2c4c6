#include "LngPackedLines.h"

#include "LngVarint.h"

#include <algorithm>

TLngPackedLines::TLngPackedLines() = default;
TLngPackedLines::~TLngPackedLines() = default;

void TLngPackedLines::Push(const TLngLine &Line)
{
    if (FWhole) {
        FWhole->Push(TLngLine(Line));
        ++FSize;
        return;
    }
    if ((FSize & Mask) == 0) {
        // A block lies in one chunk, so that reading it never crosses one.
        if (FUsed + MostBytes * (size_t(Mask) + 1) > ChunkBytes) {
            // zeroed: reading a block may look at the byte after its last line
            FChunks.push_back(std::unique_ptr<quint8[]>(new quint8[ChunkBytes]()));
            FUsed = 0;
        }
        FHeads.Push(THead{Line.start, quint32(FChunks.size() - 1), quint32(FUsed)});
        FPushEnd = Line.start;
    }
    quint8 *const begin = FChunks.back().get() + FUsed;
    const quint64 gap = quint64(Line.start - FPushEnd);
    const bool bare = Line.eq == TLngLine::NoEq;
    quint8 *p = begin + 1;
    quint8 tag = bare ? BareBit : 0;
    if (gap < GapMore)
        tag |= quint8(gap);
    else {
        tag |= GapMore;
        p = LngVarint::Put(p, gap);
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
    FUsed += size_t(p - begin);
    FPushEnd = Line.start + qint64(Line.len);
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
        quint64 gap = tag & GapMore;
        if (gap == GapMore)
            gap = LngVarint::Get(p);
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
        l.start = end + qint64(gap);
        l.len = quint32(len);
        l.eq = (tag & BareBit) ? TLngLine::NoEq : quint32(LngVarint::Get(p));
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
    decodeBlock(b, into.lines);
    into.block = b;
}

TLngLine TLngPackedLines::atReplaced(qint64 index) const
{
    const auto it = FSet.find(index);
    return it != FSet.end() ? it->second : decode(index);
}

void TLngPackedLines::Set(qint64 Index, const TLngLine &Line)
{
    if (!FWhole && qint64(FSet.size()) >= FSize / 8 + 1024)
        unpack();
    if (FWhole)
        (*FWhole)[Index] = Line;
    else
        FSet[Index] = Line;
}

void TLngPackedLines::WillSet(qint64 Count)
{
    if (!FWhole && qint64(FSet.size()) + Count >= FSize / 8 + 1024)
        unpack();
}

void TLngPackedLines::AppendTo(qint64 First, qint64 Count, std::vector<TLngLine> &Out) const
{
    if (Count <= 0)
        return;
    if (FWhole) {
        FWhole->AppendTo(First, Count, Out);
        return;
    }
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
    // Lines replaced since: looked for one by one, or all of them gone through when fewer.
    if (qint64(FSet.size()) < Count) {
        for (const auto &[index, line] : FSet)
            if (index >= First && index < end)
                Out[base + size_t(index - First)] = line;
    } else {
        for (qint64 i = First; i < end; ++i) {
            const auto it = FSet.find(i);
            if (it != FSet.end())
                Out[base + size_t(i - First)] = it->second;
        }
    }
}

void TLngPackedLines::unpack()
{
    auto whole = std::make_unique<TLngBlockList<TLngLine, 12>>();
    for (qint64 i = 0; i < FSize; ++i)
        whole->Push(At(i));
    FWhole = std::move(whole);
    FChunks.clear();
    FHeads = {};
    FSet.clear();
    FBlocks[0].block = -1;
    FBlocks[1].block = -1;
}
