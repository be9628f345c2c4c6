#include "LngFold.h"

#include "LngCodec.h"

#include <QChar>
#include "Utf8Sequence.h"

#include <QStringDecoder>

#include <array>

namespace LngFold {

namespace {

// The upper-case character of every Windows-1252 byte.
const TByteTable &ansiUpper()
{
    static const TByteTable table = [] {
        TByteTable t{};
        for (int b = 0; b < 256; ++b)
            t[b] = LngCodec::AnsiChar(LngCodec::UpperAnsi(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

inline char32_t asciiUpper(char32_t c)
{
    return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

// Walks bytes of the document's buffer, giving upper-case characters.
struct TByteCursor
{
    const unsigned char *p;
    const unsigned char *e;
    TRule rule;
    const TByteTable &table = ansiUpper();

    bool next(char32_t &c)
    {
        if (p == e)
            return false;
        const unsigned char b = *p++;
        if (rule == TRule::Ansi) {
            c = table[b];
            return true;
        }
        if (b < 0x80) {
            c = asciiUpper(b);
            return true;
        }
        // A malformed sequence gives one U+FFFD per byte it cannot use.
        char32_t u = 0xFFFD;
        if (const qsizetype n = Utf8Sequence::Read(p - 1, e, &u))
            p += n - 1;
        c = QChar::toUpper(u);
        return true;
    }
};

// Walks UTF-16 text, giving upper-case characters.
struct TTextCursor
{
    const char16_t *p;
    const char16_t *e;
    TRule rule;

    bool next(char32_t &c)
    {
        if (p == e)
            return false;
        char32_t u = *p++;
        if (QChar::isHighSurrogate(u) && p != e && QChar::isLowSurrogate(*p))
            u = QChar::surrogateToUcs4(char16_t(u), *p++);
        c = Upper(rule, u);
        return true;
    }
};

TByteCursor bytesOf(TRule rule, QByteArrayView b)
{
    const auto *d = reinterpret_cast<const unsigned char *>(b.data());
    return TByteCursor{d, d + b.size(), rule};
}

TTextCursor textOf(TRule rule, QStringView t)
{
    return TTextCursor{t.utf16(), t.utf16() + t.size(), rule};
}

} // namespace

QString TKey::Text() const
{
    if (name.isText)
        return name.text.toString();
    if (rule == TRule::Ansi)
        return LngCodec::DecodeAnsi(name.bytes.data(), name.bytes.size());
    return LngCodec::Utf8Decoder().decode(name.bytes);   // as the document decodes its own bytes
}

char32_t Upper(TRule rule, char32_t c)
{
    if (c < 0x80)
        return asciiUpper(c);
    if (rule == TRule::Ansi) {
        // Characters of the code page follow its mapping; others have no byte in the file
        // and simply compare by their Unicode upper case.
        const int b = LngCodec::AnsiByte(c);
        if (b >= 0)
            return ansiUpper()[b];
    }
    return QChar::toUpper(c);
}

quint32 Hash(TRule rule, const TName &name)
{
    if (name.isText)
        return HashOf(textOf(rule, name.text));
    if (rule == TRule::Ansi)
        return HashBytes(ansiUpper(), name.bytes);   // the common case, kept tight
    return HashOf(bytesOf(rule, name.bytes));
}

bool Same(TRule rule, const TName &a, const TName &b)
{
    if (a.isText && b.isText)
        return SameSequence(textOf(rule, a.text), textOf(rule, b.text));
    if (a.isText)
        return SameSequence(textOf(rule, a.text), bytesOf(rule, b.bytes));
    if (b.isText)
        return SameSequence(bytesOf(rule, a.bytes), textOf(rule, b.text));
    if (rule == TRule::Ansi)
        return SameBytes(ansiUpper(), a.bytes, b.bytes);
    return SameSequence(bytesOf(rule, a.bytes), bytesOf(rule, b.bytes));
}

} // namespace LngFold
