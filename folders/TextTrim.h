#pragma once

#include <QByteArrayView>

// Trimming a line of an INI-style file, as language files and the settings file both do:
// every byte up to 32 (space, tab, the other control characters) goes at both ends, and no
// other byte (bytes above 127 included).
namespace TextTrim {

// The one rule of what is blank: a byte, or a character, up to 32.
inline bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

inline bool IsBlank(char16_t c)
{
    return c <= 32;
}

inline QByteArrayView TrimLeft(QByteArrayView line)
{
    qsizetype b = 0;
    while (b < line.size() && IsBlank(line[b]))
        ++b;
    return line.sliced(b);
}

inline QByteArrayView TrimRight(QByteArrayView line)
{
    qsizetype e = line.size();
    while (e > 0 && IsBlank(line[e - 1]))
        --e;
    return line.first(e);
}

inline QByteArrayView Trim(QByteArrayView line)
{
    return TrimRight(TrimLeft(line));
}

} // namespace TextTrim
