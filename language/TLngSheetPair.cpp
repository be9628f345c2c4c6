#include "TLngSheetPair.h"

#include "LngKeyFold.h"
#include "LngLineText.h"
#include "LngLines.h"
#include "LngMarkers.h"
#include "LngNameIndex.h"
#include "UProject.h"

#include <algorithm>
#include <cstring>

namespace {

using LngFold::TKey;
using LngFold::TName;
using LngFold::TRule;

constexpr quint32 NoEq = TLngLine::NoEq;

} // namespace

TLngSheetPair::TLngSheetPair(const TLngProject &Project, const QString &Sheet)
    : TLngSheetPair(Project.FOriginal, Project.FTranslation, Sheet)
{
}

TLngSheetPair::TLngSheetPair(const TLngDocument &Original, const TLngDocument &Translation, const QString &Sheet)
    : FLines(Translation.SectionLinesLent(Sheet))
{
    FEntries.Assign(Original.SectionLinesLent(Sheet));
    FLineOf.Reset(FEntries.Count());
    if (!pairInOrder())
        pairByIndex();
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
    for (int i = 0; i < count; ++i) {
        skipBare();
        if (j == n || !LngFold::Same(TRule::Ansi, TextOf(FLines).Key(FLines.lines[size_t(j)]), FEntries.KeyOf(i).name))
            return false;
        FLineOf.Set(i, j++);
    }
    skipBare();
    return j == n;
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

void TLngSheetPair::FetchAhead(int i) const
{
    // Lent lines are the documents' in order, read as they come; lines found in order are
    // read in order.
    const TLngLine *const lines = FLines.lines.Data();
    if (!lines || !FScattered)
        return;
    constexpr int Ahead = 6;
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
    const TValue v = ValueOf(FLines, TranslationLine(i));
    return v.isText ? IsUntranslated(v.text) : IsUntranslated(v.bytes);
}

bool TLngSheetPair::HasMarkerProblem(int i) const
{
    const TValue t = TranslationValue(i);
    const TLngSheetLines &ref = FEntries.Lines();
    const TValue r = OriginalValue(i);
    // Both buffers are Windows-1252 or UTF-8 (a UTF-16 file is held as UTF-8).
    if (!t.isText && !r.isText)
        return ::HasMarkerProblem(r.bytes, t.bytes);
    return ::HasMarkerProblem(Decode(ref, r), Decode(FLines, t));
}
