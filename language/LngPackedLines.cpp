#include "LngPackedLines.h"

#include "LngVarint.h"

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
            FChunks.push_back(std::unique_ptr<quint8[]>(new quint8[ChunkBytes]));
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
    ++FSize;
}

void TLngPackedLines::toBlock(TCursor &c, qint64 index) const
{
    const THead &h = FHeads[index >> Shift];
    c.index = (index & ~Mask) - 1;
    c.next = FChunks[h.chunk].get() + h.offset;
    c.line.start = h.start;   // the first line's distance is 0
    c.line.len = 0;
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

void TLngPackedLines::AppendTo(qint64 First, qint64 Count, std::vector<TLngLine> &Out) const
{
    for (qint64 i = 0; i < Count; ++i)
        Out.push_back(At(First + i));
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
    FCursors[0] = {};
    FCursors[1] = {};
}
