#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Which kinds of bytes a short text holds, one bit a byte (byte i is bit i % 64 of word i / 64),
// made sixteen bytes at a time from the text as the file holds it (Windows-1252 or UTF-8). The
// text checks visit only the bytes that a check looks at (digits, "%", "&", brackets, ...) and
// find the words and double spaces from the masks of letters and spaces, instead of reading the
// text a character at a time.
class TLngTextMasks
{
public:
    static constexpr qsizetype MaxSize = 512;
    static constexpr int MaxWords = int(MaxSize / 64);

    // The masks of Bytes; false when it is longer than MaxSize. Bits past the text's end are
    // clear. Without Words, letters, spaces and high are left clear. With Ansi (the bytes are
    // Windows-1252), letters holds also the bytes from 0xC0 on but 0xD7 and 0xF7 (×, ÷).
    bool Build(QByteArrayView Bytes, bool Words, bool Ansi);

    // How the masks are made: each kind of byte compared in turn (SSE2, any x86-64), or the
    // kinds looked up from the bytes' two halves in two tables (SSSE3's byte shuffle), chosen
    // once from what the processor offers. The masks are the same either way. The environment
    // variable VELMORA_MASKS=sse2 keeps to the compares, and so does UseComparesOnly(true) (for
    // tests); Lookup() tells whether the tables are in use.
    static void UseComparesOnly(bool Only);
    static bool Lookup();

    // How many words of each mask the text fills.
    int Words() const { return FWords; }
    // Whether letters, spaces and high were made.
    bool HasWords() const { return FHasWords; }

    quint64 letters[MaxWords];    // ASCII letters (the letters beyond ASCII are the caller's to add, but see Build)
    quint64 spaces[MaxWords];     // U+0020
    quint64 high[MaxWords];       // bytes from 0x80: of characters beyond ASCII
    quint64 specials[MaxWords];   // digits, "%", "&", "\\", "<", "(", ")", "[", "]", "{", "}"
    quint64 looks[MaxWords];      // ":", "w" and "W": where "://" or "www." may stand
    quint64 markers[MaxWords];    // "%", "|" and "&", the bytes the marker check looks at
    bool at = false;              // whether the text holds an "@"

    // The first byte at or after From whose bit is set in Mask (one of the above); the text's
    // size when there is none.
    qsizetype NextSet(const quint64 *Mask, qsizetype From) const
    {
        for (qsizetype i = From; (i >> 6) < FWords;) {
            const quint64 set = Mask[i >> 6] & (~quint64(0) << (i & 63));
            if (set)
                return (i & ~qsizetype(63)) + __builtin_ctzll(set);
            i = (i & ~qsizetype(63)) + 64;
        }
        return FSize;
    }

private:
    int FWords = 0;
    qsizetype FSize = 0;
    bool FHasWords = false;
};
