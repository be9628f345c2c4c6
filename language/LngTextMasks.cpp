#include "LngTextMasks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char BracketBytes[6] = {'(', ')', '[', ']', '{', '}'};

// Which of the six a bracket byte is.
struct TBracketKinds
{
    quint8 of[256];
    constexpr TBracketKinds() : of()
    {
        for (int k = 0; k < 6; ++k)
            of[static_cast<unsigned char>(BracketBytes[k])] = quint8(k);
    }
};

constexpr TBracketKinds BracketKinds;

#if !defined(__SSE2__)
enum TByteKind : quint8 { Plain, Letter, Space, Heavy, Look, Bracket };

struct TByteKinds
{
    TByteKind of[256];
    constexpr TByteKinds() : of()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Letter : Plain;
        of[int(' ')] = Space;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = Heavy;
        for (char c : {'%', '&', '\\', '<', '@'})
            of[int(c)] = Heavy;
        for (char c : {':', 'w', 'W'})
            of[int(c)] = Look;
        for (char c : BracketBytes)
            of[int(c)] = Bracket;
    }
};

constexpr TByteKinds ByteKinds;
#endif

} // namespace

bool TLngTextMasks::Build(QByteArrayView Bytes)
{
    const qsizetype n = Bytes.size();
    if (n > MaxSize)
        return false;
    const char *const data = Bytes.data();
    FWords = int((n + 63) / 64);
    for (int &b : brackets)
        b = 0;
#if defined(__SSE2__)
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i belowA = _mm_set1_epi8('a' - 1);
    const __m128i aboveZ = _mm_set1_epi8('z' + 1);
    const __m128i below0 = _mm_set1_epi8('0' - 1);
    const __m128i above9 = _mm_set1_epi8('9' + 1);
    const __m128i space = _mm_set1_epi8(' ');
    for (qsizetype o = 0; o < n; o += 16) {
        __m128i v;
        if (o + 16 <= n) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + o));
        } else {
            // the last bytes, followed by zeros (a zero byte is of no kind), copied in pieces
            // of a known size rather than through a call
            alignas(16) char last[16] = {};
            const size_t left = size_t(n - o);
            size_t at = 0;
            if (left & 8) {
                std::memcpy(last, data + o, 8);
                at = 8;
            }
            if (left & 4) {
                std::memcpy(last + at, data + o + at, 4);
                at += 4;
            }
            if (left & 2) {
                std::memcpy(last + at, data + o + at, 2);
                at += 2;
            }
            if (left & 1)
                last[at] = data[o + at];
            v = _mm_load_si128(reinterpret_cast<const __m128i *>(last));
        }
        // Signed compares: bytes from 0x80 are below every ASCII bound, so none is taken for a
        // letter or a digit.
        const __m128i heavy = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, below0), _mm_cmplt_epi8(v, above9)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('%')), _mm_cmpeq_epi8(v, _mm_set1_epi8('&')))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('@')))));
        if (_mm_movemask_epi8(heavy))
            return false;
        const __m128i lower = _mm_or_si128(v, fold);
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, belowA), _mm_cmplt_epi8(lower, aboveZ));
        const __m128i look = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')), _mm_cmpeq_epi8(lower, _mm_set1_epi8('w')));
        // "(" ")" are 0x28 0x29; "[" "]" and "{" "}" are 0x5B 0x5D and 0x7B 0x7D, which with 0x20
        // set are 0x7B and 0x7D
        const __m128i bracket = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('(')), _mm_cmpeq_epi8(v, _mm_set1_epi8(')'))),
            _mm_or_si128(_mm_cmpeq_epi8(lower, _mm_set1_epi8('{')), _mm_cmpeq_epi8(lower, _mm_set1_epi8('}'))));
        const int w = int(o >> 6);
        const unsigned shift = unsigned(o & 63);
        if (shift == 0) {   // a word's first sixteen bytes
            letters[w] = 0;
            spaces[w] = 0;
            high[w] = 0;
            looks[w] = 0;
            opens[w] = 0;
        }
        letters[w] |= quint64(unsigned(_mm_movemask_epi8(letter))) << shift;
        spaces[w] |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)))) << shift;
        high[w] |= quint64(unsigned(_mm_movemask_epi8(v))) << shift;
        looks[w] |= quint64(unsigned(_mm_movemask_epi8(look))) << shift;
        // brackets are few: each counted on its own
        for (unsigned bits = unsigned(_mm_movemask_epi8(bracket)); bits; bits &= bits - 1) {
            const unsigned k = unsigned(__builtin_ctz(bits));
            const int kind = BracketKinds.of[static_cast<unsigned char>(data[o + k])];
            ++brackets[kind];
            if (kind == 0)
                opens[w] |= quint64(1) << (shift + k);
        }
    }
#else
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        const quint64 bit = quint64(1) << (i & 63);
        const int w = int(i >> 6);
        if ((i & 63) == 0) {
            letters[w] = 0;
            spaces[w] = 0;
            high[w] = 0;
            looks[w] = 0;
            opens[w] = 0;
        }
        if (c >= 0x80)
            high[w] |= bit;
        switch (ByteKinds.of[c]) {
        case Heavy:
            return false;
        case Letter:
            letters[w] |= bit;
            break;
        case Space:
            spaces[w] |= bit;
            break;
        case Look:   // ":" or a "w", which is a letter too
            looks[w] |= bit;
            if (c != ':')
                letters[w] |= bit;
            break;
        case Bracket:
            for (int k = 0; k < 6; ++k)
                if (c == static_cast<unsigned char>(BracketBytes[k]))
                    ++brackets[k];
            if (c == '(')
                opens[w] |= bit;
            break;
        case Plain:
            break;
        }
    }
#endif
    return true;
}
