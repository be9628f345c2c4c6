#pragma once

#include <QtGlobal>

// Numbers of the packed line and section lists: seven bits a byte, the low bits first, the top
// bit set on every byte but the last.
namespace LngVarint {

inline quint8 *Put(quint8 *p, quint64 n)
{
    while (n >= 0x80) {
        *p++ = quint8(n | 0x80);
        n >>= 7;
    }
    *p++ = quint8(n);
    return p;
}

inline quint64 Get(const quint8 *&p)
{
    // Most numbers of a file's lines take one byte.
    if (!(*p & 0x80))
        return *p++;
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = *p++;
        n |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return n;
    }
}

// A signed number as an unsigned one that stays small when the number is near 0 either way
// (0, -1, 1, -2, 2 ... become 0, 1, 2, 3, 4 ...), for a difference that may go back.
inline quint64 Zigzag(qint64 n)
{
    return (quint64(n) << 1) ^ quint64(n >> 63);
}

inline qint64 Unzigzag(quint64 z)
{
    return qint64(z >> 1) ^ -qint64(z & 1);
}

} // namespace LngVarint
