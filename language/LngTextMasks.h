#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Which kinds of bytes a short text holds, one bit a byte (byte i is bit i % 64 of word i / 64),
// made sixteen bytes at a time from the text as the file holds it (Windows-1252 or UTF-8). The
// text checks read a plain text's words, spaces and brackets from these masks instead of a
// character at a time, and learn at once that no check of numbers, specifiers, escapes, tags or
// addresses can fire on it.
class TLngTextMasks
{
public:
    static constexpr qsizetype MaxSize = 512;
    static constexpr int MaxWords = int(MaxSize / 64);

    // The masks of Bytes; false when it is longer than MaxSize or holds a byte that needs the
    // full reading of the checks: a digit, "%", "&", "\\", "<" or "@". Bits past the text's end
    // are clear.
    bool Build(QByteArrayView Bytes);

    // How many words of each mask the text fills.
    int Words() const { return FWords; }

    quint64 letters[MaxWords];   // ASCII letters (the letters beyond ASCII are the caller's to add)
    quint64 spaces[MaxWords];    // U+0020
    quint64 high[MaxWords];      // bytes from 0x80: of characters beyond ASCII
    quint64 opens[MaxWords];     // "("
    quint64 looks[MaxWords];     // ":", "w" and "W": where "://" or "www." may stand
    int brackets[6];             // how often "(", ")", "[", "]", "{" and "}" stand

private:
    int FWords = 0;
};
