#include "LngKeyFold.h"

#include "LngCodec.h"

#include <array>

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

} // namespace

quint32 Hash(TRule rule, const TName &key)
{
    if (key.isText)
        return LngFold::HashOf(TFoldCursor(key.text));
    if (rule == TRule::Ansi)
        return LngFold::HashBytes(ansiFolded(), key.bytes);   // the common case, no string made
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
