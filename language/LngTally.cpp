/*
 * Works out where one entry stands and keeps a sheet's counts in step, one entry added or removed
 * at a time, with Step doing the counting for both. StatsSummaryFr turns those counts into a
 * French line.
 */
#include "LngTally.h"

#include "FrenchNumber.h"

#include "LngMarkers.h"

TEntryState EntryStateOf(QStringView Reference, QStringView Translation)
{
    // Untranslated is decided first, so an empty translation is never also reported with a marker
    // problem.
    if (IsUntranslated(Translation))
        return TEntryState::Untranslated;
    // At every keystroke: the check that allocates nothing.
    return HasMarkerProblem(Reference, Translation) ? TEntryState::Problem : TEntryState::Translated;
}

namespace {

void Step(TLngSheetStats &Stats, TEntryState State, int By)
{
    Stats.entries += By;
    if (State == TEntryState::Untranslated)
        Stats.untranslated += By;
    else
        Stats.translated += By;
    // A Problem entry also counts as translated, so translated plus untranslated always equals
    // entries.
    if (State == TEntryState::Problem)
        Stats.problems += By;
}

} // namespace

void AddEntry(TLngSheetStats &Stats, TEntryState State)
{
    Step(Stats, State, 1);
}

void RemoveEntry(TLngSheetStats &Stats, TEntryState State)
{
    Step(Stats, State, -1);
}

void Subtract(TLngSheetStats &Stats, const TLngSheetStats &Part)
{
    Stats.entries -= Part.entries;
    Stats.translated -= Part.translated;
    Stats.untranslated -= Part.untranslated;
    Stats.problems -= Part.problems;
}

QString StatsSummaryFr(const TLngSheetStats &Stats)
{
    // Integer division rounds down: 999 of 1000 gives 99. With no entries the result is 0, with no
    // division by zero.
    const qint64 percent = Stats.entries > 0 ? Stats.translated * 100 / Stats.entries : 0;
    return QStringLiteral("%1/%2 entrées traduites (%3 %)")
        .arg(FrenchNumber(Stats.translated), FrenchNumber(Stats.entries),
             FrenchNumber(percent));
}
