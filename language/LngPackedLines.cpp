#include "LngPackedLines.h"

namespace {

// A line's first byte: bits 0-1 the distance from the end of the line before (3: more follows),
// bit 2 set for a line without "=", bits 3-7 its length (31: more follows). Then, as needed, the
// distance, the length and the offset of "=", seven bits a byte.
constexpr quint8 GapMore = 3;
constexpr quint8 BareBit = 4;
constexpr quint8 LenMore = 31;

quint8 *putNumber(quint8 *p, quint64 n)
{
    while (n >= 0x80) {
        *p++ = quint8(n | 0x80);
        n >>= 7;
    }
    *p++ = quint8(n);
    return p;
}

quint64 getNumber(const quint8 *&p)
{
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = *p++;
        n |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return n;
    }
}

} // namespace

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
        p = putNumber(p, gap);
    }
    if (Line.len < LenMore)
        tag |= quint8(Line.len << 3);
    else {
        tag |= quint8(LenMore << 3);
        p = putNumber(p, Line.len);
    }
    if (!bare)
        p = putNumber(p, Line.eq);
    *begin = tag;
    FUsed += size_t(p - begin);
    FPushEnd = Line.start + qint64(Line.len);
    ++FSize;
}

TLngLine TLngPackedLines::decode(qint64 index) const
{
    TCursor &c = FCursor;
    if (c.index < 0 || c.index > index || (c.index >> Shift) != (index >> Shift)) {
        const THead &h = FHeads[index >> Shift];
        c.index = (index & ~Mask) - 1;
        c.next = FChunks[h.chunk].get() + h.offset;
        c.line.start = h.start;
        c.line.len = 0;
    }
    while (c.index < index) {
        const quint8 *p = c.next;
        const quint8 tag = *p++;
        quint64 gap = tag & GapMore;
        if (gap == GapMore)
            gap = getNumber(p);
        quint64 len = tag >> 3;
        if (len == LenMore)
            len = getNumber(p);
        c.line.start = c.line.start + qint64(c.line.len) + qint64(gap);
        c.line.len = quint32(len);
        c.line.eq = (tag & BareBit) ? TLngLine::NoEq : quint32(getNumber(p));
        c.next = p;
        ++c.index;
    }
    return c.line;
}

TLngLine TLngPackedLines::At(qint64 Index) const
{
    if (FWhole)
        return (*FWhole)[Index];
    if (!FSet.empty()) {
        const auto it = FSet.find(Index);
        if (it != FSet.end())
            return it->second;
    }
    return decode(Index);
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
    FCursor = {};
}
