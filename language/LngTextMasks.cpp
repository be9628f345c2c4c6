#include "LngTextMasks.h"

#include <algorithm>
#include <cstring>

#include <atomic>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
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

#if defined(__SSE2__)
// Sixteen bytes of the text from O: Drop of them, before O, were seen already (the text's last
// sixteen bytes, when fewer are left); a text shorter than sixteen bytes is followed by zeros
// (a zero byte is of no kind), copied in pieces of a known size rather than through a call.
inline __m128i load16(const char *data, qsizetype n, qsizetype o, int &drop)
{
    drop = 0;
    if (o + 16 <= n)
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + o));
    if (n >= 16) {
        drop = int(o + 16 - n);
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + n - 16));
    }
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
    return _mm_load_si128(reinterpret_cast<const __m128i *>(last));
}

// The accented letters of Windows-1252: 0xC0 to 0xFF (-64 to -1 signed) but 0xD7 and 0xF7.
inline __m128i ansiAccented(__m128i v)
{
    return _mm_andnot_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xD7))), _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xF7)))),
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(0xBF))), _mm_cmplt_epi8(v, _mm_setzero_si128())));
}

// What the pieces of a block of 64 bytes gave so far.
struct TBlockMasks
{
    quint64 l = 0;
    quint64 s = 0;
    quint64 h = 0;
    quint64 x = 0;
    quint64 k = 0;
    quint64 mk = 0;

    // Into the masks' word W.
    void StoreInto(TLngTextMasks &m, int w) const
    {
        m.letters[w] = l;
        m.spaces[w] = s;
        m.high[w] = h;
        m.specials[w] = x;
        m.looks[w] = k;
        m.markers[w] = mk;
    }
};

void buildCompares(TLngTextMasks &m, const char *data, qsizetype n, bool Words, bool Ansi)
{
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i belowA = _mm_set1_epi8('a' - 1);
    const __m128i aboveZ = _mm_set1_epi8('z' + 1);
    const __m128i below0 = _mm_set1_epi8('0' - 1);
    const __m128i above9 = _mm_set1_epi8('9' + 1);
    __m128i ats = _mm_setzero_si128();
    for (qsizetype block = 0; block < n; block += 64) {
        TBlockMasks b;
        const qsizetype blockEnd = std::min(n, block + 64);
        for (qsizetype o = block; o < blockEnd; o += 16) {
            int drop;
            const __m128i v = load16(data, n, o, drop);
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
            b.x |= bits(special);
            b.k |= bits(look);
            b.mk |= bits(_mm_or_si128(percentOrAmpersand, _mm_cmpeq_epi8(v, _mm_set1_epi8('|'))));
            if (Words) {
                __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, belowA), _mm_cmplt_epi8(lower, aboveZ));
                if (Ansi)
                    letter = _mm_or_si128(letter, ansiAccented(v));
                b.l |= bits(letter);
                b.s |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
                b.h |= bits(v);
            }
        }
        b.StoreInto(m, int(block >> 6));
    }
    m.at = _mm_movemask_epi8(ats) != 0;
}

// The kinds of the bytes below 0x80 as sets of bits: a byte's bits are those of its low half in
// Lo and of its high half in Hi both. Each bit stands for the bytes of some high halves with
// some low halves; a kind of byte is one or more bits. Table A (bits):
//   0, 1  letters: 0x41-0x4F, 0x61-0x6F and 0x50-0x5A, 0x70-0x7A
//   2, 3  looks: ":" (0x3A); "W" and "w" (0x57, 0x77)
//   4, 5  markers: "%", "&" (0x25, 0x26); "|" (0x7C)
//   6     "@" (0x40)
//   7     space (0x20), the bit that _mm_movemask_epi8 reads
// Table B, the specials (any bit): "%", "&", "(", ")"; digits and "<"; "[", "\\", "]"; "{", "}".
struct TNibbleTables
{
    alignas(16) quint8 loA[16] = {};
    alignas(16) quint8 hiA[16] = {};
    alignas(16) quint8 loB[16] = {};
    alignas(16) quint8 hiB[16] = {};

    constexpr void add(quint8 *lo, quint8 *hi, int bit, std::initializer_list<int> highs,
                       std::initializer_list<int> lows)
    {
        for (int h : highs)
            hi[h] |= quint8(1u << bit);
        for (int l : lows)
            lo[l] |= quint8(1u << bit);
    }

    constexpr TNibbleTables()
    {
        add(loA, hiA, 0, {4, 6}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        add(loA, hiA, 1, {5, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        add(loA, hiA, 2, {3}, {10});
        add(loA, hiA, 3, {5, 7}, {7});
        add(loA, hiA, 4, {2}, {5, 6});
        add(loA, hiA, 5, {7}, {12});
        add(loA, hiA, 6, {4}, {0});
        add(loA, hiA, 7, {2}, {0});
        add(loB, hiB, 0, {2}, {5, 6, 8, 9});
        add(loB, hiB, 1, {3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12});
        add(loB, hiB, 2, {5}, {11, 12, 13});
        add(loB, hiB, 3, {7}, {11, 13});
    }
};

constexpr TNibbleTables NibbleTables;

// The kinds of the sixteen bytes V, of which the first Drop were seen already (only in a text's
// last piece), added to the block's masks from bit Shift.
template<bool Words, bool Ansi, bool Dropping>
__attribute__((target("ssse3"), always_inline)) inline void lookupPiece(__m128i v, unsigned shift, int drop,
                                                                        TBlockMasks &b, __m128i &ats)
{
    const __m128i loA = _mm_load_si128(reinterpret_cast<const __m128i *>(NibbleTables.loA));
    const __m128i hiA = _mm_load_si128(reinterpret_cast<const __m128i *>(NibbleTables.hiA));
    const __m128i loB = _mm_load_si128(reinterpret_cast<const __m128i *>(NibbleTables.loB));
    const __m128i hiB = _mm_load_si128(reinterpret_cast<const __m128i *>(NibbleTables.hiB));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i zero = _mm_setzero_si128();
    // a byte from 0x80 has a high half of 8 or more, whose bits are clear in both tables
    const __m128i low = _mm_and_si128(v, nibble);
    const __m128i top = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    const __m128i a = _mm_and_si128(_mm_shuffle_epi8(loA, low), _mm_shuffle_epi8(hiA, top));
    const __m128i specials = _mm_and_si128(_mm_shuffle_epi8(loB, low), _mm_shuffle_epi8(hiB, top));
    ats = _mm_or_si128(ats, a);
    auto bits = [&](unsigned set) {
        return quint64(Dropping ? set >> drop : set) << shift;
    };
    // the bytes with none of Of's bits
    auto none = [&](__m128i kinds, char of) {
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(kinds, _mm_set1_epi8(of)), zero)));
    };
    b.x |= bits(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(specials, zero))) ^ 0xFFFFu);
    b.k |= bits(none(a, 0x0C) ^ 0xFFFFu);
    b.mk |= bits(none(a, 0x30) ^ 0xFFFFu);
    if constexpr (Words) {
        unsigned letter = none(a, 0x03) ^ 0xFFFFu;
        if constexpr (Ansi)
            letter |= unsigned(_mm_movemask_epi8(ansiAccented(v)));
        b.l |= bits(letter);
        b.s |= bits(unsigned(_mm_movemask_epi8(a)));
        b.h |= bits(unsigned(_mm_movemask_epi8(v)));
    }
}

template<bool Words, bool Ansi>
__attribute__((target("ssse3"))) void buildLookup(TLngTextMasks &m, const char *data, qsizetype n)
{
    __m128i ats = _mm_setzero_si128();
    for (qsizetype block = 0; block < n; block += 64) {
        TBlockMasks b;
        const qsizetype blockEnd = std::min(n, block + 64);
        qsizetype o = block;
        for (; o + 16 <= blockEnd; o += 16)
            lookupPiece<Words, Ansi, false>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + o)),
                                            unsigned(o - block), 0, b, ats);
        if (o < blockEnd) {
            int drop;
            const __m128i v = load16(data, n, o, drop);
            lookupPiece<Words, Ansi, true>(v, unsigned(o - block), drop, b, ats);
        }
        b.StoreInto(m, int(block >> 6));
    }
    // bit 6 of each byte moved to bit 7
    m.at = _mm_movemask_epi8(_mm_slli_epi16(ats, 1)) != 0;
}

// Whether the processor has SSSE3 and the environment does not ask for the compares.
bool lookupOffered()
{
    static const bool offered = [] {
        __builtin_cpu_init();   // may run before main, from the initializer below
        const char *asked = std::getenv("VELMORA_MASKS");
        return __builtin_cpu_supports("ssse3") && !(asked && std::strcmp(asked, "sse2") == 0);
    }();
    return offered;
}

std::atomic<bool> useLookup {lookupOffered()};
#endif

} // namespace

void TLngTextMasks::UseComparesOnly(bool Only)
{
#if defined(__SSE2__)
    useLookup.store(!Only && lookupOffered(), std::memory_order_relaxed);
#else
    Q_UNUSED(Only);
#endif
}

bool TLngTextMasks::Lookup()
{
#if defined(__SSE2__)
    return useLookup.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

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
    if (useLookup.load(std::memory_order_relaxed)) {
        if (!Words)
            buildLookup<false, false>(*this, data, n);
        else if (Ansi)
            buildLookup<true, true>(*this, data, n);
        else
            buildLookup<true, false>(*this, data, n);
    } else
        buildCompares(*this, data, n, Words, Ansi);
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
