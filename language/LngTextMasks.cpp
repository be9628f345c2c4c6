#include "LngTextMasks.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if !defined(__SSE2__)
enum TByteKind : quint8 { Plain, Letter, Space, Special, Look, At };

struct TByteKinds
{
    TByteKind of[256];
    constexpr TByteKinds() : of()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Letter : Plain;
        of[int(' ')] = Space;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = Special;
        for (char c : {'%', '&', '\\', '<', '(', ')', '[', ']', '{', '}'})
            of[int(c)] = Special;
        for (char c : {':', 'w', 'W'})
            of[int(c)] = Look;
        of[int('@')] = At;
    }
};

constexpr TByteKinds ByteKinds;
#endif

} // namespace

bool TLngTextMasks::Build(QByteArrayView Bytes, bool Words, bool Ansi)
{
    const qsizetype n = Bytes.size();
    if (n > MaxSize)
        return false;
    const char *const data = Bytes.data();
    FWords = int((n + 63) / 64);
    FSize = n;
    FHasWords = Words;
    at = false;
#if defined(__SSE2__)
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i belowA = _mm_set1_epi8('a' - 1);
    const __m128i aboveZ = _mm_set1_epi8('z' + 1);
    const __m128i below0 = _mm_set1_epi8('0' - 1);
    const __m128i above9 = _mm_set1_epi8('9' + 1);
    __m128i ats = _mm_setzero_si128();
    for (qsizetype block = 0; block < n; block += 64) {
        quint64 l = 0;
        quint64 s = 0;
        quint64 h = 0;
        quint64 x = 0;
        quint64 k = 0;
        quint64 mk = 0;
        const qsizetype blockEnd = std::min(n, block + 64);
        for (qsizetype o = block; o < blockEnd; o += 16) {
            __m128i v;
            int drop = 0;   // bytes of v before o, already seen
            if (o + 16 <= n) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + o));
            } else if (n >= 16) {
                // the last sixteen bytes of the text, of which the first were seen already
                drop = int(o + 16 - n);
                v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + n - 16));
            } else {
                // a text shorter than sixteen bytes, followed by zeros (a zero byte is of no
                // kind), copied in pieces of a known size rather than through a call
                alignas(16) char last[16] = {};
                const size_t left = size_t(n);
                size_t at = 0;
                if (left & 8) {
                    std::memcpy(last, data, 8);
                    at = 8;
                }
                if (left & 4) {
                    std::memcpy(last + at, data + at, 4);
                    at += 4;
                }
                if (left & 2) {
                    std::memcpy(last + at, data + at, 2);
                    at += 2;
                }
                if (left & 1)
                    last[at] = data[at];
                v = _mm_load_si128(reinterpret_cast<const __m128i *>(last));
            }
            // Signed compares: bytes from 0x80 are below every ASCII bound, so none is taken
            // for a letter or a digit. With 0x20 set, "[" and "]" read as "{" and "}" (and no
            // other byte does); "(" and ")" are compared as they stand, since 0x08 and 0x09
            // would read as them.
            const __m128i lower = _mm_or_si128(v, fold);
            const __m128i percentOrAmpersand = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('%')),
                                                            _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, below0), _mm_cmplt_epi8(v, above9)), percentOrAmpersand),
                _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                    _mm_or_si128(
                        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('(')), _mm_cmpeq_epi8(v, _mm_set1_epi8(')'))),
                        _mm_or_si128(_mm_cmpeq_epi8(lower, _mm_set1_epi8('{')),
                                     _mm_cmpeq_epi8(lower, _mm_set1_epi8('}'))))));
            const __m128i look = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')),
                                              _mm_cmpeq_epi8(lower, _mm_set1_epi8('w')));
            ats = _mm_or_si128(ats, _mm_cmpeq_epi8(v, _mm_set1_epi8('@')));
            const unsigned shift = unsigned(o - block);
            auto bits = [&](__m128i hits) { return quint64(unsigned(_mm_movemask_epi8(hits)) >> drop) << shift; };
            x |= bits(special);
            k |= bits(look);
            mk |= bits(_mm_or_si128(percentOrAmpersand, _mm_cmpeq_epi8(v, _mm_set1_epi8('|'))));
            if (Words) {
                __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, belowA), _mm_cmplt_epi8(lower, aboveZ));
                if (Ansi) {
                    // 0xC0 to 0xFF are -64 to -1 signed
                    const __m128i accented = _mm_andnot_si128(
                        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xD7))), _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xF7)))),
                        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(0xBF))), _mm_cmplt_epi8(v, _mm_setzero_si128())));
                    letter = _mm_or_si128(letter, accented);
                }
                l |= bits(letter);
                s |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
                h |= bits(v);
            }
        }
        const int w = int(block >> 6);
        letters[w] = l;
        spaces[w] = s;
        high[w] = h;
        specials[w] = x;
        looks[w] = k;
        markers[w] = mk;
    }
    at = _mm_movemask_epi8(ats) != 0;
#else
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        const quint64 bit = quint64(1) << (i & 63);
        const int w = int(i >> 6);
        if ((i & 63) == 0) {
            letters[w] = 0;
            spaces[w] = 0;
            high[w] = 0;
            specials[w] = 0;
            looks[w] = 0;
            markers[w] = 0;
        }
        if (c == '%' || c == '|' || c == '&')
            markers[w] |= bit;
        if (c >= 0x80 && Words) {
            high[w] |= bit;
            if (Ansi && c >= 0xC0 && c != 0xD7 && c != 0xF7)
                letters[w] |= bit;
        }
        switch (ByteKinds.of[c]) {
        case Letter:
            if (Words)
                letters[w] |= bit;
            break;
        case Space:
            if (Words)
                spaces[w] |= bit;
            break;
        case Special:
            specials[w] |= bit;
            break;
        case Look:   // ":" or a "w", which is a letter too
            looks[w] |= bit;
            if (c != ':' && Words)
                letters[w] |= bit;
            break;
        case At:
            at = true;
            break;
        case Plain:
            break;
        }
    }
#endif
    return true;
}
