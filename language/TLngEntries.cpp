#include "TLngEntries.h"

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

quint32 hashKey(QStringView key)
{
    TFoldCursor cursor(key);
    quint32 h = 2166136261u;
    char32_t c;
    while (cursor.next(c))
        h = (h ^ quint32(c)) * 16777619u;
    return h;
}

QStringView keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView() : QStringView(line).first(eq);
}

} // namespace

int TLngEntries::Count() const
{
    return int(FLines.size());
}

const QString &TLngEntries::Line(int i) const
{
    return FLines.at(i);
}

QString TLngEntries::Key(int i) const
{
    return keyOf(FLines.at(i)).toString();
}

bool TLngEntries::SameKey(QStringView a, QStringView b)
{
    TFoldCursor x(a);
    TFoldCursor y(b);
    char32_t cx = 0;
    char32_t cy = 0;
    for (;;) {
        const bool hx = x.next(cx);
        const bool hy = y.next(cy);
        if (hx != hy)
            return false;
        if (!hx)
            return true;
        if (cx != cy)
            return false;
    }
}

QString TLngEntries::Value(const QString &key) const
{
    if (!FIndex.Built()) {
        FIndex.Reserve(FLines.size());
        // From the bottom up, so that the first line with a key is the one left standing.
        for (qsizetype i = FLines.size() - 1; i >= 0; --i) {
            const QString &line = FLines[i];
            if (!line.contains(u'='))
                continue;   // a line without "=" never matches
            const QStringView k = keyOf(line);
            FIndex.Put(hashKey(k), qint32(i), [&](qint32 j) { return SameKey(keyOf(FLines[j]), k); });
        }
        FIndex.SetBuilt();
    }
    const qint32 i = FIndex.Find(hashKey(key), [&](qint32 j) { return SameKey(keyOf(FLines[j]), key); });
    if (i < 0)
        return {};
    const QString &line = FLines[i];
    return line.mid(line.indexOf(u'=') + 1);
}

void TLngEntries::Clear()
{
    Assign({});
}

void TLngEntries::Assign(QStringList lines)
{
    FLines = std::move(lines);
    FIndex.Clear();
}
