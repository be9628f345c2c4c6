#include "TLngSheetPair.h"

#include "LngHashSort.h"
#include "LngHashSpares.h"
#include "LngKeyFold.h"
#include "LngLineText.h"
#include "LngLines.h"
#include "LngMarkers.h"
#include "LngNameIndex.h"
#include "LngZeroed.h"
#include "UProject.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using LngFold::TKey;
using LngFold::TName;
using LngFold::TRule;

constexpr quint32 NoEq = TLngLine::NoEq;

// A translation of at least this many lines, out of order, is paired by sorting.
constexpr qint32 SortFrom = 1 << 16;

using LngHashSort::THashed;
using LngHashSort::SortByHash;

} // namespace

TLngSheetPair::TLngSheetPair(const TLngProject &Project, const QString &Sheet)
    : TLngSheetPair(Project.FOriginal, Project.FTranslation, Sheet)
{
}

TLngSheetPair::TLngSheetPair(const TLngDocument &Original, const TLngDocument &Translation, const QString &Sheet)
    : TLngSheetPair(Original.SectionLinesLent(Sheet), Translation.SectionLinesLent(Sheet))
{
}

TLngSheetPair::TLngSheetPair(const TLngDocument &Original, qint64 OriginalSection, const TLngDocument &Translation,
                             const QString &Sheet)
    : TLngSheetPair(Original.SectionLinesLentAt(OriginalSection), Translation.SectionLinesLent(Sheet))
{
}

TLngSheetPair::TLngSheetPair(const TLngProject &Project, const QString &Sheet, bool ReferenceKeysDistinct)
    : FLines(Project.FTranslation.SectionLinesLent(Sheet))
{
    TLngHashSpares spares;
    if (ReferenceKeysDistinct)
        FEntries.AssignKnownDistinct(Project.FOriginal.SectionLinesLent(Sheet));
    else
        FEntries.Assign(Project.FOriginal.SectionLinesLent(Sheet), spares);
    pair(spares);
}

TLngSheetPair::TLngSheetPair(TLngSheetLines Original, TLngSheetLines Translation)
    : FLines(std::move(Translation))
{
    // A large reference finds its repeated keys by sorting: its lists serve again for a sorted
    // pairing, and are given back at once otherwise.
    TLngHashSpares spares;
    FEntries.Assign(std::move(Original), spares);
    pair(spares);
}

void TLngSheetPair::pair(TLngHashSpares &spares)
{
    FLineOf.Reset(FEntries.Count());
    if (pairInOrder())
        return;
    if (qint32(FLines.lines.size()) >= SortFrom && looksShuffled()) {
        pairBySort(spares);
        return;
    }
    spares.Clear();
    pairByIndex();
}

qint64 TLngSheetPair::WriteLine(int i) const
{
    if (RepeatsKey(i))
        return TLngDocument::TValueWrite::LookUp;
    return TranslationLine(i) >= 0 ? qint64(TranslationLine(i)) : TLngDocument::TValueWrite::NoLine;
}

bool TLngSheetPair::pairInOrder()
{
    // A translation saved from its reference holds the same keys in the same order. When the
    // reference's keys are distinct, walking both together pairs every entry with its line, and
    // no translation key can stand twice: each line matched a different entry, and entries
    // that differ for the reference also differ for the translation's matching (both files
    // Windows-1252, whose upper case never joins two characters that folding keeps apart).
    // Anything else is left to the index.
    const TLngSheetLines &reference = FEntries.Lines();
    if (FLines.rule != TRule::Ansi || reference.rule != TRule::Ansi || !FLines.texts.empty()
        || !reference.texts.empty() || !FEntries.KeysDistinct() || !LngKeyFold::AnsiUpperImpliesFolded())
        return false;
    const auto n = qint32(FLines.lines.size());
    const int count = FEntries.Count();
    qint32 j = 0;
    auto skipBare = [&] {
        while (j < n && FLines.lines[size_t(j)].eq == NoEq)
            ++j;
    };
    // Keys written byte for byte alike (nearly all) are the same without a look at their case.
    const char *const referenceBytes = reference.bytes ? reference.bytes->Data() : nullptr;
    const char *const bytes = FLines.bytes ? FLines.bytes->Data() : nullptr;
    for (int i = 0; i < count; ++i) {
        skipBare();
        if (j == n)
            return false;
        const TLngLine t = FLines.lines[size_t(j)];
        const TLngLine r = reference.lines[size_t(i)];
        const bool alike = r.start >= 0 && t.start >= 0 && r.eq == t.eq && referenceBytes && bytes
                           && std::memcmp(referenceBytes + r.start, bytes + t.start, t.eq) == 0;
        if (!alike && !LngFold::Same(TRule::Ansi, TextOf(FLines).Key(t), FEntries.KeyOf(i).name))
            return false;
        FLineOf.Set(i, j++);
    }
    skipBare();
    return j == n;
}

bool TLngSheetPair::looksShuffled() const
{
    // The first entries tried against the lines in order, a line left out or put in between
    // passed over: shuffled when most of a fair number of tries miss. Lines without "=" are
    // no sign of either (and are never copied for the index's sake).
    const TRule rule = FLines.rule;
    const auto n = qint32(FLines.lines.size());
    const int count = qMin(FEntries.Count(), 64);
    int tries = 0;
    int hits = 0;
    qint32 j = 0;
    const auto keyAt = [&](qint32 k) { return TextOf(FLines).Key(FLines.lines[size_t(k)]); };
    const auto nextKeyed = [&](qint32 k) {
        while (k < n && FLines.lines[size_t(k)].eq == NoEq)
            ++k;
        return k;
    };
    for (int i = 0; i < count; ++i) {
        QString holder;
        const TName key = FEntries.KeyOf(i).Under(rule, holder);
        j = nextKeyed(j);
        if (j == n)
            break;
        ++tries;
        if (LngFold::Same(rule, keyAt(j), key)) {
            ++hits;
            ++j;
            continue;
        }
        const qint32 after = nextKeyed(j + 1);
        if (after < n && LngFold::Same(rule, keyAt(after), key)) {
            ++hits;
            j = after + 1;
        }
    }
    return tries >= 16 && hits * 2 < tries;
}

void TLngSheetPair::pairBySort(TLngHashSpares &spares)
{
    const TRule rule = FLines.rule;
    const auto n = qint32(FLines.lines.size());
    const int count = FEntries.Count();
    FHiddenBy.Reset(n);
    FLineOf.Reset(count);
    FScattered = true;
    // The lines are read in order while hashing, then at random: copied whole first.
    FLines.lines.Own();
    const TLngLine *const lines = FLines.lines.Data();
    const auto keyAt = [&](qint32 k) { return TextOf(FLines).Key(lines[k]); };

    const size_t most = qMax(size_t(n), size_t(count));
    std::vector<THashed> byLine = spares.Take(most);
    for (qint32 j = 0; j < n; ++j)
        if (lines[j].eq != NoEq)
            byLine.push_back(THashed{LngFold::Hash(rule, keyAt(j)), j});
    std::vector<THashed> scratch = spares.Take(most);
    SortByHash(byLine, scratch);
    std::vector<THashed> byEntry = std::move(scratch);
    byEntry.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        QString holder;
        byEntry[size_t(i)] = THashed{LngFold::Hash(rule, FEntries.KeyOf(i).Under(rule, holder)), i};
    }
    scratch = spares.Take(most);
    SortByHash(byEntry, scratch);
    scratch = {};
    spares.Clear();

    // Both walked together, a hash at a time. Of a key standing more than once the last line
    // counts and hides the line of that key before it; the lines of one hash (in file order)
    // are told apart by their keys only when there are several. Each entry walked over takes
    // the line it is given in place of its hash (NoLine for none).
    constexpr quint32 NoLine = quint32(-1);
    std::vector<std::pair<qint32, qint32>> hidden;   // line, hidden by
    struct TKeyLines
    {
        qint32 last;       // the line that counts
        qint32 earliest;   // the earliest line met so far
    };
    std::vector<TKeyLines> keys;   // of one hash
    size_t e = 0;
    for (size_t t = 0; t < byLine.size();) {
        const quint32 hash = byLine[t].hash;
        size_t end = t + 1;
        while (end < byLine.size() && byLine[end].hash == hash)
            ++end;
        for (; e < byEntry.size() && byEntry[e].hash < hash; ++e)
            byEntry[e].hash = NoLine;
        if (end - t == 1) {
            // One line of that hash: each entry of the hash is given it, and the keys are
            // compared below, in the entries' order.
            for (; e < byEntry.size() && byEntry[e].hash == hash; ++e)
                byEntry[e].hash = quint32(byLine[t].item);
            t = end;
            continue;
        }
        keys.clear();
        for (size_t k = end; k-- > t;) {
            const qint32 j = byLine[k].item;
            const TName key = keyAt(j);
            bool seen = false;
            for (TKeyLines &kl : keys) {
                if (LngFold::Same(rule, keyAt(kl.last), key)) {
                    hidden.emplace_back(j, kl.earliest);
                    kl.earliest = j;
                    seen = true;
                    break;
                }
            }
            if (!seen)
                keys.push_back(TKeyLines{j, j});
        }
        for (; e < byEntry.size() && byEntry[e].hash == hash; ++e) {
            const int i = byEntry[e].item;
            QString holder;
            const TName key = FEntries.KeyOf(i).Under(rule, holder);
            byEntry[e].hash = NoLine;
            for (const TKeyLines &kl : keys) {
                if (LngFold::Same(rule, keyAt(kl.last), key)) {
                    byEntry[e].hash = quint32(kl.last);
                    break;
                }
            }
        }
        t = end;
    }
    for (; e < byEntry.size(); ++e)
        byEntry[e].hash = NoLine;
    std::sort(hidden.begin(), hidden.end());
    for (const auto &[line, by] : hidden)
        FHiddenBy.Set(line, by);

    // The lines given, set entry by entry: spread first by the entries' upper bits into parts
    // that each go on in order, then set part by part, each part a stretch of the map small
    // enough for the caches (set straight from the hash order, every entry would wait on the
    // memory).
    int shift = 0;
    while ((qint64(count) - 1) >> shift >= 2048)
        ++shift;
    std::vector<THashed> byPart = std::move(byLine);
    byPart.resize(byEntry.size());
    {
        std::size_t at[2048] = {};
        for (const THashed &h : byEntry)
            ++at[h.item >> shift];
        std::size_t sum = 0;
        for (std::size_t &a : at)
            sum += std::exchange(a, sum);
        for (const THashed &h : byEntry)
            byPart[at[h.item >> shift]++] = h;
    }
    byEntry = {};
    for (const THashed &h : byPart)
        if (h.hash != NoLine)
            FLineOf.Set(h.item, qint32(h.hash));
    byPart = {};

    // The entries given the one line of their hash: kept where the keys are the same. The
    // lines and their bytes are fetched a few entries ahead.
    constexpr int Ahead = 12;
    for (int i = 0; i < count; ++i) {
        if (i + 2 * Ahead < count) {
            const qint32 k = FLineOf[i + 2 * Ahead];
            if (k >= 0)
                __builtin_prefetch(lines + k);
        }
        if (i + Ahead < count) {
            const qint32 k = FLineOf[i + Ahead];
            if (k >= 0 && lines[k].start >= 0)
                __builtin_prefetch(FLines.bytes->Data() + lines[k].start);
        }
        const qint32 j = FLineOf[i];
        if (j < 0)
            continue;
        QString holder;
        if (!LngFold::Same(rule, keyAt(j), FEntries.KeyOf(i).Under(rule, holder)))
            FLineOf.Set(i, -1);
    }
}

void TLngSheetPair::pairByIndex()
{
    // The translation lines indexed as the document finds them: of a key standing more than
    // once, the last line counts and hides the earlier ones.
    const TRule rule = FLines.rule;
    const auto n = qint32(FLines.lines.size());
    // Lent lines are read fastest in order: they are copied whole only once the look-ups below
    // show the translation out of order (a translation whose keys repeat may well be in order).
    const TLngLine *lines = FLines.lines.Data();
    TLngNameIndex index;
    FHiddenBy.Reset(n);
    index.Fill(
        n,
        [&](qint64 j) {
            const TLngLine &l = FLines.lines[size_t(j)];
            return l.eq == NoEq ? 0 : LngFold::Hash(rule, TextOf(FLines).Key(l));
        },
        [&](qint64 j, quint32 hash) {
            const TLngLine &l = FLines.lines[size_t(j)];
            if (l.eq == NoEq)
                return;
            const TName key = TextOf(FLines).Key(l);
            const qint32 hidden = index.Put(hash, qint32(j), [&](qint32 k) {
                return LngFold::Same(rule, TextOf(FLines).Key(FLines.lines[size_t(k)]), key);
            });
            if (hidden >= 0)
                FHiddenBy.Set(hidden, qint32(j));
        });

    const int count = FEntries.Count();
    FLineOf.Reset(count);
    if (n == 0)
        return;
    // A shuffled translation sends each look-up to a slot, a line and its bytes far from the
    // last: entries further on fetch them ahead, in three steps (the slot, then the line it
    // most likely holds, then that line's bytes), so that their waits overlap.
    constexpr int Ahead = 6;
    constexpr int Span = 4 * Ahead;   // the hashes kept: of this entry and those fetched for
    const auto hashOf = [&](int i) {
        QString holder;
        return LngFold::Hash(rule, FEntries.KeyOf(i).Under(rule, holder));
    };
    quint32 hashes[Span];
    const auto ring = [&](int i) -> quint32 & { return hashes[i % Span]; };
    for (int i = 0; i < count && i < Span; ++i)
        ring(i) = hashOf(i);
    qint32 next = 0;
    int misses = 0;   // tries of the line after the last one found that failed in a row
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i + Span - 1 < count)
            ring(i + Span - 1) = hashOf(i + Span - 1);
        if (i + 3 * Ahead < count)
            index.Prefetch(ring(i + 3 * Ahead));
        if (lines && i + 2 * Ahead < count) {
            const qint32 k = index.Likely(ring(i + 2 * Ahead));
            if (k >= 0)
                __builtin_prefetch(lines + k);
        }
        if (lines && i + Ahead < count) {
            const qint32 k = index.Likely(ring(i + Ahead));
            if (k >= 0 && lines[k].start >= 0)
                __builtin_prefetch(FLines.bytes->Data() + lines[k].start);
        }
        const quint32 hash = ring(i);
        QString holder;
        const TName key = FEntries.KeyOf(i).Under(rule, holder);
        // Translations mostly follow the reference's order: the line after the last one found
        // is tried before the index. In a shuffled one that line lies anywhere, and the try
        // costs as much as the look-up: after a run of misses it is made only now and then.
        if (next < n && (misses < 8 || i % 64 == 0)) {
            const TLngLine &l = FLines.lines[size_t(next)];
            if (l.eq != NoEq && HiddenBy(next) < 0 && LngFold::Same(rule, TextOf(FLines).Key(l), key)) {
                FLineOf.Set(i, next++);
                misses = 0;
                continue;
            }
            ++misses;
        }
        const qint32 j = index.Find(hash, [&](qint32 k) {
            return LngFold::Same(rule, TextOf(FLines).Key(FLines.lines[size_t(k)]), key);
        });
        FLineOf.Set(i, j);
        if (j >= 0 && j != next)
            FScattered = true;
        if (j >= 0)
            next = j + 1;
        if (j >= 0 && misses >= 8 && !lines) {
            // Found far from the last line found, again and again: out of order.
            FLines.lines.Own();
            lines = FLines.lines.Data();
        }
    }
}

TLngSheetPair::TValue TLngSheetPair::ValueOf(const TLngSheetLines &lines, qint32 j)
{
    TValue v;
    if (j < 0)
        return v;
    const TLngLine &l = lines.lines[size_t(j)];
    if (l.start < 0) {
        v.text = QStringView(TextOf(lines).Owned(l.start)).sliced(qsizetype(l.eq) + 1);
        v.isText = true;
    } else {
        v.bytes = LngLines::TrimLeft(
            QByteArrayView(lines.bytes->Data() + l.start + l.eq + 1, qsizetype(l.len) - l.eq - 1));
    }
    return v;
}

QString TLngSheetPair::Decode(const TLngSheetLines &lines, const TValue &v)
{
    if (v.isText)
        return v.text.toString();
    return TKey{lines.rule, TName(v.bytes)}.Text();
}

QString TLngSheetPair::Translation(int i) const
{
    return Decode(FLines, ValueOf(FLines, TranslationLine(i)));
}

TLngSheetPair::TValue TLngSheetPair::OriginalValue(int i) const
{
    return ValueOf(FEntries.Lines(), FEntries.ValueLineOfKey(i));
}

QString TLngSheetPair::Original(int i) const
{
    return FEntries.ValueOfKey(i);
}

void TLngSheetPair::fetchAhead(int i) const
{
    // Lent lines are the documents' in order, read as they come.
    const TLngLine *const lines = FLines.lines.Data();
    if (!lines)
        return;
    constexpr int Ahead = 12;
    const auto count = int(FLineOf.Size());
    if (i + 2 * Ahead < count) {
        const qint32 j = FLineOf[i + 2 * Ahead];
        if (j >= 0)
            __builtin_prefetch(lines + j);
    }
    if (i + Ahead < count) {
        const qint32 j = FLineOf[i + Ahead];
        if (j >= 0 && lines[j].start >= 0)
            __builtin_prefetch(FLines.bytes->Data() + lines[j].start + lines[j].eq);
    }
}

bool TLngSheetPair::Untranslated(int i) const
{
    const qint32 j = TranslationLine(i);
    if (j < 0)
        return true;
    const TLngLine l = FLines.lines[size_t(j)];
    if (l.start >= 0 && l.eq != TLngLine::NoEq) {
        // Most translations start with a printable ASCII character right after "=": not blank,
        // whatever follows. Only a value of blanks or upper bytes at its start takes the full rule.
        if (l.len == l.eq + 1)
            return true;   // nothing after "="
        const auto first = quint8(FLines.bytes->Data()[l.start + l.eq + 1]);
        if (first > 0x20 && first < 0x7f)
            return false;
    }
    const TValue v = ValueOf(FLines, j);
    return v.isText ? IsUntranslated(v.text) : IsUntranslated(v.bytes, FLines.rule != LngFold::TRule::Ansi);
}

bool TLngSheetPair::RepeatsKey(int i) const
{
    if (FEntries.KeysDistinct() || FEntries.Lines().lines[size_t(i)].eq == TLngLine::NoEq)
        return false;
    const qint32 first = FEntries.ValueLineOfKey(i);
    return first >= 0 && first != i;
}

bool TLngSheetPair::HasMarkerProblem(int i, TLngChecks Checks) const
{
    const TValue t = TranslationValue(i);
    const TLngSheetLines &ref = FEntries.Lines();
    const TValue r = OriginalValue(i);
    // Both buffers are Windows-1252 or UTF-8 (a UTF-16 file is held as UTF-8).
    if (!t.isText && !r.isText)
        return ::HasMarkerProblem(r.bytes, ref.rule != LngFold::TRule::Ansi, t.bytes,
                                  FLines.rule != LngFold::TRule::Ansi, Checks);
    return ::HasMarkerProblem(Decode(ref, r), Decode(FLines, t), Checks);
}
