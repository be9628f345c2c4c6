#include "TLngEntries.h"

#include "LngKeyFold.h"
#include "LngLineText.h"

#include "LngHashSort.h"
#include "LngHashSpares.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

using LngFold::TName;

namespace {

// A sheet of at least this many lines, of at least SortBytes bytes of its file a line on
// average, finds its repeated keys by sorting and is indexed only when looked up by key; a
// smaller one is indexed at once (its index stays in the caches), and so are the shortest lines
// (the sort's lists take 16 bytes a line while it runs, the index of one key standing again
// and again next to nothing). A smaller sheet of a Windows-1252 file's bytes finds its repeated
// keys through a table of a cheaper hash and is indexed only when looked up by key too.
constexpr qint32 LazyFrom = 1 << 16;
constexpr qint64 SortBytes = 16;

// Guards the building of an index at its first look-up: a sheet may be read from two threads.
std::mutex indexing;

} // namespace

TLngEntries::TLngEntries(TLngEntries &&Other) noexcept
    : F(std::move(Other.F))
    , FIndex(std::move(Other.FIndex))
    , FIndexed(Other.FIndexed.load())
    , FFirst(std::move(Other.FFirst))
    , FDistinct(Other.FDistinct)
{
}

TLngEntries &TLngEntries::operator=(TLngEntries &&Other) noexcept
{
    F = std::move(Other.F);
    FIndex = std::move(Other.FIndex);
    FIndexed = Other.FIndexed.load();
    FFirst = std::move(Other.FFirst);
    FDistinct = Other.FDistinct;
    return *this;
}

TLngLineText TLngEntries::text() const
{
    return TLngLineText(F.bytes ? F.bytes->Data() : nullptr, F.rule, F.texts);
}

qint32 TLngEntries::find(const TName &key) const
{
    if (!FIndexed.load(std::memory_order_acquire))
        index();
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

void TLngEntries::index() const
{
    const std::lock_guard lock(indexing);
    if (FIndexed.load(std::memory_order_relaxed))
        return;
    // In the order of the lines, so that the first line with a key is the one kept.
    const TLngLineText t = text();
    FIndex.Clear();
    FIndex.Fill(
        qint64(F.lines.size()), [&](qint64 i) { return LngKeyFold::Hash(F.rule, t.Key(F.lines[size_t(i)])); },
        [&](qint64 i, quint32 hash) {
            const TLngLine &l = F.lines[size_t(i)];
            if (l.eq == TLngLine::NoEq)
                return;   // a line without "=" never matches
            const TName key = t.Key(l);
            FIndex.PutFirst(hash, qint32(i), [&](qint32 j) {
                return LngKeyFold::Same(F.rule, t.Key(F.lines[size_t(j)]), key);
            });
        });
    FIndexed.store(true, std::memory_order_release);
}

void TLngEntries::firstBySort(TLngHashSpares *spares)
{
    using LngHashSort::THashed;
    const TLngLineText t = text();
    const auto n = qint32(F.lines.size());
    TLngHashSpares own;
    TLngHashSpares &lists = spares ? *spares : own;
    std::vector<THashed> byHash = lists.Take(size_t(n));
    for (qint32 i = 0; i < n; ++i) {
        const TLngLine &l = F.lines[size_t(i)];
        if (l.eq == TLngLine::NoEq)
            FDistinct = false;
        else
            byHash.push_back(THashed{LngKeyFold::Hash(F.rule, t.Key(l)), i});
    }
    {
        // As large as the first, so that a pairing can take either.
        std::vector<THashed> scratch = lists.Take(size_t(n));
        LngHashSort::SortByHash(byHash, scratch);
        lists.Give(std::move(scratch));
    }
    // The lines of one hash, in file order, told apart by their keys: each line after the first
    // of its key is noted with that first line.
    std::vector<std::pair<qint32, qint32>> repeats;   // line, first line of its key
    std::vector<qint32> firsts;                       // of one hash
    for (size_t k = 0; k < byHash.size();) {
        size_t end = k + 1;
        while (end < byHash.size() && byHash[end].hash == byHash[k].hash)
            ++end;
        if (end - k > 1) {
            firsts.clear();
            for (size_t m = k; m < end; ++m) {
                const qint32 i = byHash[m].item;
                const TName key = t.Key(F.lines[size_t(i)]);
                const auto first = std::find_if(firsts.begin(), firsts.end(), [&](qint32 j) {
                    return LngKeyFold::Same(F.rule, t.Key(F.lines[size_t(j)]), key);
                });
                if (first == firsts.end())
                    firsts.push_back(i);
                else
                    repeats.emplace_back(i, *first);
            }
        }
        k = end;
    }
    lists.Give(std::move(byHash));
    own.Clear();
    if (!repeats.empty())
        FDistinct = false;
    std::sort(repeats.begin(), repeats.end());
    // Set in the order of the lines, so that distinct keys stay one run.
    auto repeat = repeats.cbegin();
    for (qint32 i = 0; i < n; ++i) {
        if (F.lines[size_t(i)].eq == TLngLine::NoEq)
            continue;
        if (repeat != repeats.cend() && repeat->first == i)
            FFirst.Set(i, (repeat++)->second);
        else
            FFirst.Set(i, i);
    }
}

void TLngEntries::Assign(TLngSheetLines lines)
{
    assign(std::move(lines), nullptr);
}

void TLngEntries::Assign(TLngSheetLines lines, TLngHashSpares &spares)
{
    assign(std::move(lines), &spares);
}

void TLngEntries::AssignKnownDistinct(TLngSheetLines lines)
{
    const qint32 n = reset(std::move(lines));
    for (qint32 i = 0; i < n; ++i) {
        if (F.lines[size_t(i)].eq == TLngLine::NoEq)
            FDistinct = false;   // a line without "=" never matches: it stays -1
        else
            FFirst.Set(i, i);
    }
}

qint32 TLngEntries::reset(TLngSheetLines lines)
{
    F = std::move(lines);
    FIndex.Clear();
    FIndexed = false;
    const auto n = qint32(F.lines.size());
    FFirst.Reset(n);
    FDistinct = true;
    return n;
}

void TLngEntries::assign(TLngSheetLines lines, TLngHashSpares *spares)
{
    const qint32 n = reset(std::move(lines));
    if (n >= LazyFrom) {
        const TLngLine &first = F.lines[0];
        const TLngLine &last = F.lines[size_t(n - 1)];
        if (first.start >= 0 && last.start >= 0 && last.start + qint64(last.len) - first.start >= SortBytes * n) {
            firstBySort(spares);
            return;
        }
    }
    const TLngLineText t = text();
    // Each line's key put into Table by Hash, in the order of the lines so that the first line
    // with a key is the one kept.
    const auto fill = [&](TLngNameIndex &Table, auto Hash) {
        Table.Fill(
            n, [&](qint64 i) { return Hash(t.Key(F.lines[size_t(i)])); },
            [&](qint64 i, quint32 hash) {
                const TLngLine &l = F.lines[size_t(i)];
                if (l.eq == TLngLine::NoEq) {
                    FDistinct = false;
                    return;   // a line without "=" never matches
                }
                const TName key = t.Key(l);
                const qint32 earlier = Table.PutFirst(hash, qint32(i), [&](qint32 j) {
                    return LngKeyFold::Same(F.rule, t.Key(F.lines[size_t(j)]), key);
                });
                FFirst.Set(i, earlier < 0 ? qint32(i) : earlier);
                if (earlier >= 0)
                    FDistinct = false;
            });
    };
    if (F.rule == LngFold::TRule::Ansi && F.texts.empty()) {
        // Keys of a file's bytes told apart by a cheaper hash in a table of their own: a pass
        // over the sheet looks nothing up by key. Indexed at its first look-up by key.
        TLngNameIndex seen;
        fill(seen, [](const TName &Key) { return LngKeyFold::AnsiBytesHash(Key.bytes); });
        return;
    }
    // Indexed at once.
    fill(FIndex, [&](const TName &Key) { return LngKeyFold::Hash(F.rule, Key); });
    FIndexed = true;
}
