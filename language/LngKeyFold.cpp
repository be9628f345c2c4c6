#include "LngKeyFold.h"

#include "LngCodec.h"

#include <array>
#include <cstring>

namespace LngKeyFold {

using LngFold::TName;
using LngFold::TRule;

namespace {

// Gives the simple case folding of each character, as QString::compare(..., Qt::CaseInsensitive)
// compares: never the full folding that turns one character into several.
struct TFoldCursor
{
    const char16_t *p;
    const char16_t *e;

    explicit TFoldCursor(QStringView text) : p(text.utf16()), e(text.utf16() + text.size()) {}

    bool next(char32_t &c)
    {
        if (p == e)
            return false;
        c = *p++;
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 0x20;
            return true;
        }
        if (QChar::isHighSurrogate(c) && p != e && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        c = QChar::toCaseFolded(c);
        return true;
    }
};

// The folded character of every Windows-1252 byte. Each byte is one character of the basic
// plane, so folding the bytes one by one folds the decoded text as TFoldCursor does.
const LngFold::TByteTable &ansiFolded()
{
    static const LngFold::TByteTable table = [] {
        LngFold::TByteTable t{};
        for (int b = 0; b < 256; ++b) {
            const char16_t c = char16_t(LngCodec::AnsiChar(static_cast<unsigned char>(b)));
            char32_t folded = 0;
            TFoldCursor(QStringView(&c, 1)).next(folded);
            t[b] = folded;
        }
        return t;
    }();
    return table;
}

// The hash of a key of ASCII bytes (nearly every key), eight bytes at a time: each folded as
// TFoldCursor folds it ("A" to "Z" made small), four packed at once as THashMixer::Add4 packs
// them. ASCII bytes are the same characters in UTF-8 as in the decoded key. False when a byte
// is beyond ASCII. (For Windows-1252 the table of folded bytes costs as little.)
bool hashAscii(QByteArrayView key, quint32 &hash)
{
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return false;
    constexpr quint64 highs = 0x8080808080808080ull;
    // bytes below 0x80: bit 7 of byte + 0x3F is set from "A" on, of byte + 0x25 after "Z"
    const auto fold = [](quint64 w) {
        return w | ((((w + 0x3F3F3F3F3F3F3F3Full) & ~(w + 0x2525252525252525ull)) & highs) >> 2);
    };
    // four bytes in file order, the first to the highest 16 bits
    const auto packed = [](quint32 four) {
        quint64 x = __builtin_bswap32(four);
        x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
        return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    };
    const char *p = key.data();
    const char *const e = p + key.size();
    LngFold::THashMixer h;
    for (; e - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        if (w & highs)
            return false;
        w = fold(w);
        h.AddPacked(packed(quint32(w)));
        h.AddPacked(packed(quint32(w >> 32)));
    }
    if (e - p >= 4) {
        quint32 w;
        std::memcpy(&w, p, 4);
        if (w & quint32(highs))
            return false;
        h.AddPacked(packed(quint32(fold(w))));
        p += 4;
    }
    if (const int left = int(e - p)) {
        // one to three bytes, gathered one by one
        quint32 w = static_cast<unsigned char>(p[0]);
        if (left > 1)
            w |= quint32(static_cast<unsigned char>(p[1])) << 8;
        if (left > 2)
            w |= quint32(static_cast<unsigned char>(p[2])) << 16;
        if (w & quint32(highs))
            return false;
        h.AddLast(packed(quint32(fold(w))) >> (16 * (4 - left)), left);
    }
    hash = h.Result();
    return true;
}

// Of each byte the least byte with the same folded character: two keys are the same under
// SameBytes exactly when their bytes map to the same sequence here. Below 0x80 that is the
// capital of a small letter, each other byte itself (no byte beyond ASCII folds to an ASCII
// character); upper() says whether the table holds that, for words of ASCII bytes capitalised
// eight at a time.
struct TAnsiLeast
{
    unsigned char of[256];
    bool upper;
};

const TAnsiLeast &ansiLeast()
{
    static const TAnsiLeast table = [] {
        TAnsiLeast t{};
        const LngFold::TByteTable &folded = ansiFolded();
        for (int b = 0; b < 256; ++b) {
            int least = b;
            for (int a = 0; a < b; ++a)
                if (folded[size_t(a)] == folded[size_t(b)]) {
                    least = a;
                    break;
                }
            t.of[b] = static_cast<unsigned char>(least);
        }
        t.upper = true;
        for (int b = 0; b < 0x80; ++b)
            t.upper = t.upper && t.of[b] == ((b >= 'a' && b <= 'z') ? b - 0x20 : b);
        return t;
    }();
    return table;
}

} // namespace

quint32 AnsiBytesHash(QByteArrayView key)
{
    const TAnsiLeast &least = ansiLeast();
    constexpr quint64 highs = 0x8080808080808080ull;
    const char *p = key.data();
    const char *const e = p + key.size();
    quint64 h = quint64(key.size()) * 0x9E3779B97F4A7C15ull;
    const auto mix = [&](quint64 w) {
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    };
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (; p < e; ++p)
            mix(least.of[static_cast<unsigned char>(*p)]);
        return quint32(h ^ (h >> 32));
    }
    // Count bytes, the first lowest, zeros above: each made its least byte.
    const auto leastOf = [&](quint64 w, int count) {
        if (least.upper && !(w & highs)) {
            // bit 7 of byte + 0x1F is set from "a" on, of byte + 0x05 after "z"
            return w & ~((((w + 0x1F1F1F1F1F1F1F1Full) & ~(w + 0x0505050505050505ull)) & highs) >> 2);
        }
        quint64 out = 0;
        for (int k = 0; k < count; ++k)
            out |= quint64(least.of[(w >> (8 * k)) & 0xFF]) << (8 * k);
        return out;
    };
    for (; e - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        mix(leastOf(w, 8));
    }
    if (const int left = int(e - p)) {
        quint64 w = 0;
        if (key.size() >= 8) {
            // the last eight bytes, less those taken already
            std::memcpy(&w, e - 8, 8);
            w >>= 8 * (8 - left);
        } else {
            int k = 0;
            if (left & 4) {
                quint32 x;
                std::memcpy(&x, p, 4);
                w = x;
                k = 4;
            }
            if (left & 2) {
                quint16 x;
                std::memcpy(&x, p + k, 2);
                w |= quint64(x) << (8 * k);
                k += 2;
            }
            if (left & 1)
                w |= quint64(static_cast<unsigned char>(p[k])) << (8 * k);
        }
        mix(leastOf(w, left));
    }
    return quint32(h ^ (h >> 32));
}

quint32 Hash(TRule rule, const TName &key)
{
    if (key.isText)
        return LngFold::HashOf(TFoldCursor(key.text));
    if (rule == TRule::Ansi)
        return LngFold::HashBytes(ansiFolded(), key.bytes);   // the common case, no string made
    // UTF-8: a key of ASCII without decoding it to a string
    if (quint32 hash; hashAscii(key.bytes, hash))
        return hash;
    const QString text = LngFold::TKey{rule, key}.Text();
    return LngFold::HashOf(TFoldCursor(text));
}

bool Same(TRule rule, const TName &a, const TName &b)
{
    if (!a.isText && !b.isText && rule == TRule::Ansi)
        return LngFold::SameBytes(ansiFolded(), a.bytes, b.bytes);
    const QString x = a.isText ? QString() : LngFold::TKey{rule, a}.Text();
    const QString y = b.isText ? QString() : LngFold::TKey{rule, b}.Text();
    return Same(a.isText ? a.text : QStringView(x), b.isText ? b.text : QStringView(y));
}

bool Same(QStringView a, QStringView b)
{
    return LngFold::SameSequence(TFoldCursor(a), TFoldCursor(b));
}

bool AnsiUpperImpliesFolded()
{
    static const bool holds = [] {
        const LngFold::TByteTable &folded = ansiFolded();
        for (int a = 0; a < 256; ++a)
            for (int b = a + 1; b < 256; ++b)
                if (LngCodec::UpperAnsi(static_cast<unsigned char>(a)) == LngCodec::UpperAnsi(static_cast<unsigned char>(b))
                    && folded[size_t(a)] != folded[size_t(b)])
                    return false;
        return true;
    }();
    return holds;
}

} // namespace LngKeyFold
