#include "TLngEntries.h"

#include "LngCodec.h"
#include "LngLines.h"

#include <QStringDecoder>

#include <array>

using LngFold::TName;
using LngFold::TRule;

namespace {

constexpr quint32 NoEq = TLngLine::NoEq;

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

quint32 hashKey(QStringView key)
{
    TFoldCursor cursor(key);
    LngFold::THashMixer h;
    char32_t c;
    while (cursor.next(c))
        h.Add(c);
    return h.Result();
}

// The folded character of every Windows-1252 byte. Each byte is one character of the basic
// plane, so folding the bytes one by one folds the decoded text as TFoldCursor does.
const std::array<char32_t, 256> &ansiFolded()
{
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> t{};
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

inline size_t ownedIndex(qint64 ref)
{
    return size_t(-1 - ref);
}

} // namespace

QByteArrayView TLngEntries::span(qint64 start, qint64 len) const
{
    return QByteArrayView(F.bytes->Data() + start, len);
}

QString TLngEntries::decode(QByteArrayView b) const
{
    if (F.rule == TRule::Ansi)
        return LngCodec::DecodeAnsi(b.data(), b.size());
    return LngFold::TKey{F.rule, TName(b)}.Text();
}

// The key of a line: its text before the first "=" (a span is trimmed on its right; its left
// end is the start of the trimmed line); empty for a line without "=".
TName TLngEntries::keyName(const TLngLine &l) const
{
    if (l.start < 0) {
        const QStringView text(F.texts[ownedIndex(l.start)]);
        return TName(l.eq == NoEq ? QStringView() : text.first(l.eq));
    }
    if (l.eq == NoEq)
        return TName(QByteArrayView());
    return TName(LngLines::TrimRight(span(l.start, l.eq)));
}

quint32 TLngEntries::hashName(const TName &name) const
{
    if (name.isText)
        return hashKey(name.text);
    if (F.rule == TRule::Ansi) {
        // The common case, kept tight: one table look-up per byte, no string made.
        return LngFold::HashBytes(name.bytes, ansiFolded());
    }
    return hashKey(decode(name.bytes));
}

bool TLngEntries::sameName(const TName &a, const TName &b) const
{
    if (!a.isText && !b.isText && F.rule == TRule::Ansi) {
        if (a.bytes.size() != b.bytes.size())
            return false;
        const auto &table = ansiFolded();
        for (qsizetype i = 0; i < a.bytes.size(); ++i)
            if (table[static_cast<unsigned char>(a.bytes[i])]
                != table[static_cast<unsigned char>(b.bytes[i])])
                return false;
        return true;
    }
    const QString x = a.isText ? QString() : decode(a.bytes);
    const QString y = b.isText ? QString() : decode(b.bytes);
    return SameKey(a.isText ? a.text : QStringView(x), b.isText ? b.text : QStringView(y));
}

qint32 TLngEntries::find(const TName &key) const
{
    return FIndex.Find(hashName(key), [&](qint32 j) { return sameName(keyName(F.lines[size_t(j)]), key); });
}

QString TLngEntries::valueText(const TLngLine &l) const
{
    if (l.start < 0)
        return F.texts[ownedIndex(l.start)].mid(qsizetype(l.eq) + 1);
    return decode(LngLines::TrimLeft(span(l.start + l.eq + 1, l.len - l.eq - 1)));
}

int TLngEntries::Count() const
{
    return int(F.lines.size());
}

QString TLngEntries::Line(int i) const
{
    const TLngLine &l = F.lines.at(size_t(i));
    if (l.start < 0)
        return F.texts[ownedIndex(l.start)];
    if (l.eq == NoEq)
        return decode(span(l.start, l.len));
    return decode(keyName(l).bytes) + u'=' + valueText(l);
}

QString TLngEntries::Key(int i) const
{
    const TName key = keyName(F.lines.at(size_t(i)));
    return key.isText ? key.text.toString() : decode(key.bytes);
}

LngFold::TKey TLngEntries::KeyOf(int i) const
{
    return LngFold::TKey{F.rule, keyName(F.lines.at(size_t(i)))};
}

bool TLngEntries::SameKey(QStringView a, QStringView b)
{
    return LngFold::SameSequence(TFoldCursor(a), TFoldCursor(b));
}

QString TLngEntries::Value(const QString &key) const
{
    const qint32 i = find(TName(QStringView(key)));
    return i < 0 ? QString() : valueText(F.lines[size_t(i)]);
}

QString TLngEntries::ValueOfKey(int i) const
{
    const qint32 j = ValueLineOfKey(i);
    return j < 0 ? QString() : valueText(F.lines[size_t(j)]);
}

qint32 TLngEntries::ValueLineOfKey(int i) const
{
    const qint32 j = FFirst.at(size_t(i));
    return j >= 0 ? j : find(TName(QStringView()));   // a line without "=" has the empty key
}

void TLngEntries::Clear()
{
    Assign({});
}

void TLngEntries::Assign(TLngSheetLines lines)
{
    F = std::move(lines);
    FIndex.Clear();
    // Indexed at once, in the order of the lines, so that the first line with a key is the one
    // kept.
    const auto n = qint32(F.lines.size());
    FIndex.Reserve(n);
    FFirst.assign(size_t(n), -1);
    // The hashes first, in one pass over the bytes; then the insertions, each slot fetched a
    // few lines ahead.
    constexpr qint32 Ahead = 16;
    std::vector<quint32> hashes(static_cast<size_t>(n));
    for (qint32 i = 0; i < n; ++i)
        hashes[size_t(i)] = hashName(keyName(F.lines[size_t(i)]));
    for (qint32 i = 0; i < n; ++i) {
        if (i + Ahead < n)
            FIndex.Prefetch(hashes[size_t(i + Ahead)]);
        const TLngLine &l = F.lines[size_t(i)];
        if (l.eq == NoEq)
            continue;   // a line without "=" never matches
        const TName key = keyName(l);
        const qint32 earlier = FIndex.PutFirst(hashes[size_t(i)], i, [&](qint32 j) {
            return sameName(keyName(F.lines[size_t(j)]), key);
        });
        FFirst[size_t(i)] = earlier < 0 ? i : earlier;
    }
    FIndex.SetBuilt();
}
