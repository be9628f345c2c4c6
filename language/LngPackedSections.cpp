#include "LngPackedSections.h"

#include "LngVarint.h"

TLngPackedSections::TLngPackedSections() = default;
TLngPackedSections::~TLngPackedSections() = default;

void TLngPackedSections::Push(const TLngSection &Section)
{
    if (FWhole) {
        FWhole->Push(TLngSection(Section));
        ++FSize;
        return;
    }
    const bool follows = Section.nameStart >= 0 && Section.extra == 0
                         && (FSize == 0 || (Section.nameStart >= FLastPacked.nameStart
                                            && Section.first == FLastPacked.first + FLastPacked.count));
    if (follows) {
        pushPacked(Section);
        return;
    }
    // Packed as an empty section where the last one stands, so that the sections after it still
    // pack; the record itself is kept aside.
    TLngSection stand = FLastPacked;
    stand.first += stand.count;
    stand.count = 0;
    stand.extra = 0;
    pushPacked(stand);
    FEdited[FSize - 1] = Section;
}

void TLngPackedSections::pushPacked(const TLngSection &section)
{
    if ((FSize & Mask) == 0) {
        // A block lies in one chunk, so that reading it never crosses one.
        if (FUsed + MostBytes * (size_t(Mask) + 1) > ChunkBytes) {
            FChunks.push_back(std::unique_ptr<quint8[]>(new quint8[ChunkBytes]));
            FUsed = 0;
        }
        FHeads.Push(THead{section.nameStart, section.first, quint32(FChunks.size() - 1), quint32(FUsed)});
        FLastPacked = section;
        FLastPacked.count = 0;   // the block's first section: no distance, its first line as is
    }
    quint8 *const begin = FChunks.back().get() + FUsed;
    const quint64 gap = quint64(section.nameStart - FLastPacked.nameStart);
    quint8 *p = begin + 1;
    quint8 tag = 0;
    if (gap < GapMore)
        tag |= quint8(gap);
    else {
        tag |= GapMore;
        p = LngVarint::Put(p, gap);
    }
    if (section.count < CountMore)
        tag |= quint8(section.count << 4);
    else {
        tag |= quint8(CountMore << 4);
        p = LngVarint::Put(p, section.count);
    }
    *begin = tag;
    FUsed += size_t(p - begin);
    FLastPacked = section;
    ++FSize;
}

void TLngPackedSections::toBlock(TCursor &c, qint64 index) const
{
    const THead &h = FHeads[index >> Shift];
    c.index = (index & ~Mask) - 1;
    c.next = FChunks[h.chunk].get() + h.offset;
    c.section = TLngSection{};
    c.section.nameStart = h.nameStart;   // the first section's distance is 0
    c.section.first = h.first;           // and it adds no lines before it
}

TLngSection &TLngPackedSections::Edit(qint64 Index)
{
    if (!FWhole) {
        const auto it = FEdited.find(Index);
        if (it != FEdited.end())
            return it->second;
        if (qint64(FEdited.size()) >= FSize / 8 + 1024)
            unpack();
    }
    if (FWhole)
        return (*FWhole)[Index];
    return FEdited.emplace(Index, decode(Index)).first->second;
}

void TLngPackedSections::unpack()
{
    auto whole = std::make_unique<TLngBlockList<TLngSection, 10>>();
    for (qint64 i = 0; i < FSize; ++i)
        whole->Push((*this)[i]);
    FWhole = std::move(whole);
    FChunks.clear();
    FHeads = {};
    FEdited.clear();
    FCursors[0] = {};
    FCursors[1] = {};
}
