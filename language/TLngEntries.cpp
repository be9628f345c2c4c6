#include "TLngEntries.h"

#include "LngKeyFold.h"
#include "LngLineText.h"

#include <stdexcept>

using LngFold::TName;

TLngLineText TLngEntries::text() const
{
    return TLngLineText(F.bytes ? F.bytes->Data() : nullptr, F.rule, F.texts);
}

qint32 TLngEntries::find(const TName &key) const
{
    return FIndex.Find(LngKeyFold::Hash(F.rule, key), [&](qint32 j) {
        return LngKeyFold::Same(F.rule, text().Key(F.lines[size_t(j)]), key);
    });
}

int TLngEntries::Count() const
{
    return int(F.lines.size());
}

QString TLngEntries::Line(int i) const
{
    return text().Text(F.lines.at(size_t(i)));
}

QString TLngEntries::Key(int i) const
{
    return text().KeyText(F.lines.at(size_t(i)));
}

LngFold::TKey TLngEntries::KeyOf(int i) const
{
    return LngFold::TKey{F.rule, text().Key(F.lines.at(size_t(i)))};
}

bool TLngEntries::SameKey(QStringView a, QStringView b)
{
    return LngKeyFold::Same(a, b);
}

bool TLngEntries::HasKey(const QString &key) const
{
    return find(TName(QStringView(key))) >= 0;
}

QString TLngEntries::Value(const QString &key) const
{
    const qint32 i = find(TName(QStringView(key)));
    return i < 0 ? QString() : text().Value(F.lines[size_t(i)]);
}

QString TLngEntries::ValueOfKey(int i) const
{
    const qint32 j = ValueLineOfKey(i);
    return j < 0 ? QString() : text().Value(F.lines[size_t(j)]);
}

qint32 TLngEntries::ValueLineOfKey(int i) const
{
    if (i < 0 || i >= FFirst.Size())
        throw std::out_of_range("TLngEntries::ValueLineOfKey");
    const qint32 j = FFirst[i];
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
    FFirst.Reset(n);
    FDistinct = true;
    const TLngLineText t = text();
    FIndex.Fill(
        n, [&](qint64 i) { return LngKeyFold::Hash(F.rule, t.Key(F.lines[size_t(i)])); },
        [&](qint64 i, quint32 hash) {
            const TLngLine &l = F.lines[size_t(i)];
            if (l.eq == TLngLine::NoEq) {
                FDistinct = false;
                return;   // a line without "=" never matches
            }
            const TName key = t.Key(l);
            const qint32 earlier = FIndex.PutFirst(hash, qint32(i), [&](qint32 j) {
                return LngKeyFold::Same(F.rule, t.Key(F.lines[size_t(j)]), key);
            });
            FFirst.Set(i, earlier < 0 ? qint32(i) : earlier);
            if (earlier >= 0)
                FDistinct = false;
        });
}
