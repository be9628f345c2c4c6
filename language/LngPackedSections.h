#pragma once

#include "LngBlockList.h"
#include "LngPackedCursor.h"
#include "LngVarint.h"

#include <QtGlobal>

#include <memory>
#include <unordered_map>
#include <vector>

// Twenty bytes a section as a record, for the one in use: the name is found again from its
// header line, and what only a section in use needs lies apart (TLngSectionExtra).
#pragma pack(push, 4)
struct TLngSection
{
    qint64 nameStart = 0;  // offset of the trimmed header line; below 0: an owned name (TLngLineText::OwnedRef)
    quint32 first = 0;     // the lines read from the file: first .. first + count - 1 of the store
    quint32 count = 0;
    quint32 extra = 0;     // 1 + its index in extras; 0 while it has none
};
#pragma pack(pop)
static_assert(sizeof(TLngSection) == 20);

// The sections of a document in file order, packed for files of millions of bare headers
// ("[]" takes three bytes): each section read from the file as the distance from the header
// before and its number of lines, one byte for a header of up to 14 bytes with up to 14 lines,
// the whole record of every 32nd section kept, so that any section is found by reading at most
// 31 others; a pass in order reads one a step. A section changed since (its lines, its name,
// the extras of one in use) or added is kept aside whole; when most are, the list unpacks.
class TLngPackedSections
{
public:
    TLngPackedSections();
    ~TLngPackedSections();
    TLngPackedSections(const TLngPackedSections &) = delete;
    TLngPackedSections &operator=(const TLngPackedSections &) = delete;

    qint64 Size() const { return FSize; }

    // Appends a section. One read from the file starts at or after the section before it and
    // its lines follow those of the section before; any other is kept aside.
    void Push(const TLngSection &Section);

    TLngSection operator[](qint64 Index) const
    {
        if (FWhole)
            return (*FWhole)[Index];
        if (!FEdited.empty()) {
            const auto it = FEdited.find(Index);
            if (it != FEdited.end())
                return it->second;
        }
        return decode(Index);
    }

    // The section to be changed in place. The reference stays valid until the next Edit or Push.
    TLngSection &Edit(qint64 Index);

private:
    static constexpr int Shift = 5;
    static constexpr qint64 Mask = (qint64(1) << Shift) - 1;
    static constexpr size_t ChunkBytes = size_t(64) << 10;
    static constexpr size_t MostBytes = 21;   // of one packed section

    struct THead
    {
        qint64 nameStart;   // of the block's first section
        quint32 first;
        quint32 chunk;
        quint32 offset;     // of the block's first packed section in its chunk
    };
    struct TCursor
    {
        qint64 index = -1;   // the section last read; -1: none
        const quint8 *next = nullptr;
        TLngSection section{};
    };

    // A section's first byte: bits 0-3 the distance from the header before (15: more follows),
    // bits 4-7 its number of lines (15: more follows); then, as needed, those numbers, seven bits
    // a byte.
    static constexpr quint8 GapMore = 15;
    static constexpr quint8 CountMore = 15;


    // Inline: a pass over a large file reads every section through it. Two cursors, as two
    // passes may go on at once (the sections in order and look-ups elsewhere).
    TLngSection decode(qint64 index) const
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
            quint64 count = tag >> 4;
            if (count == CountMore)
                count = LngVarint::Get(p);
            c.section.nameStart += qint64(gap);
            c.section.first += c.section.count;
            c.section.count = quint32(count);
            c.next = p;
            ++c.index;
        }
        return c.section;
    }
    void toBlock(TCursor &c, qint64 index) const;
    void pushPacked(const TLngSection &section);
    void unpack();

    std::vector<std::unique_ptr<quint8[]>> FChunks;
    size_t FUsed = ChunkBytes;   // bytes used in the last chunk
    TLngBlockList<THead, 10> FHeads;
    qint64 FSize = 0;
    TLngSection FLastPacked{};   // the section packed last, as read
    mutable TCursor FCursors[2];
    mutable int FLast = 0;       // the cursor used last
    std::unordered_map<qint64, TLngSection> FEdited;   // sections changed or added since
    std::unique_ptr<TLngBlockList<TLngSection, 10>> FWhole;   // once unpacked: every section whole
};
