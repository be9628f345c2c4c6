#pragma once

#include "LngBlockList.h"
#include "LngBuffer.h"
#include "LngCodec.h"
#include "LngFold.h"
#include "LngLineText.h"
#include "LngNameIndex.h"
#include "LngPackedSections.h"
#include "LngSheetLines.h"

#include <limits>
#include <utility>
#include <memory>
#include <vector>

// What only a section in use needs: the lines written since the file was read and the index
// of its keys.
struct TLngSectionExtra
{
    std::vector<TLngLine> added;   // lines appended by WriteValue, after those read from the file
    TLngNameIndex keys;            // folded key -> last line with it, built at the first look-up
    // Lines that a later line of the same key hides (set with the index: lines written later
    // never hide one, as a key already present is replaced in place).
    std::vector<bool> hidden;
    qint64 next = 0;               // the line after the last one found: tried first
    int scans = 0;                 // look-ups served without the index so far
};


// A document's content: the file's bytes (UTF-16 files as UTF-8), the lines and sections read
// from them in file order, and the names and lines written since. The reader fills it, the
// document looks things up in it and changes it, the save check and the writer read it.
struct TLngStore
{
    // The most lines a file may hold (the sections count them in 32 bits).
    static constexpr qint64 MaxLines = qint64(std::numeric_limits<quint32>::max());

    TLngEncoding encoding = TLngEncoding::Windows1252;
    // shared with the loaded sheets that point into it
    std::shared_ptr<TLngBuffer> bytes = std::make_shared<TLngBuffer>();
    TLngPackedLines lines;                  // every line read from the file, in file order
    TLngPackedSections sections;            // in file order, then those added since
    qint64 sectionCount = 0;
    std::vector<QString> owned;             // names and lines written since the file was read
    std::vector<std::unique_ptr<TLngSectionExtra>> extras;   // of the sections that have one

    // How names match in a file of an encoding: by the code page's case mapping in Windows-1252,
    // by Unicode's in every Unicode file.
    static LngFold::TRule RuleOf(TLngEncoding encoding)
    {
        return encoding == TLngEncoding::Windows1252 ? LngFold::TRule::Ansi : LngFold::TRule::Unicode;
    }
    LngFold::TRule Rule() const { return RuleOf(encoding); }

    TLngLineText Text() const { return TLngLineText(std::as_const(*bytes).Data(), Rule(), owned); }

    // The name of a section read from the file: its header line found again in the buffer.
    QByteArrayView HeaderName(qint64 start) const
    {
        LngLines::TLineSplitter split(bytes->View().sliced(start));
        QByteArrayView header;
        split.Next(header);
        return LngLines::HeaderName(LngLines::Trim(header));
    }

    LngFold::TName NameOf(const TLngSection &s) const
    {
        if (s.nameStart < 0)
            return LngFold::TName(QStringView(Text().Owned(s.nameStart)));
        return LngFold::TName(HeaderName(s.nameStart));
    }

    QString NameText(const TLngSection &s) const
    {
        if (s.nameStart < 0)
            return Text().Owned(s.nameStart);
        return Text().Decode(HeaderName(s.nameStart));
    }

    qint64 LineCount(const TLngSection &s) const
    {
        return qint64(s.count) + (s.extra ? qint64(extras[s.extra - 1]->added.size()) : 0);
    }

    TLngLine Line(const TLngSection &s, qint64 i) const
    {
        return i < s.count ? lines.At(s.first + i) : extras[s.extra - 1]->added[size_t(i - s.count)];
    }
    void SetLine(const TLngSection &s, qint64 i, const TLngLine &l)
    {
        if (i < s.count)
            lines.Set(s.first + i, l);
        else
            extras[s.extra - 1]->added[size_t(i - s.count)] = l;
    }

    TLngSectionExtra &ExtraOf(TLngSection &s)
    {
        if (!s.extra) {
            extras.push_back(std::make_unique<TLngSectionExtra>());
            s.extra = quint32(extras.size());
        }
        return *extras[s.extra - 1];
    }
};
