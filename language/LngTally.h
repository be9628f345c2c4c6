#pragma once

#include "TLngSheetStats.h"

#include <QString>
#include <QStringView>

// Where one entry stands: translated, untranslated (empty after trimming), or translated with
// markers that differ from its reference text's, by the same rules as TLngSheetStats.
enum class TEntryState : quint8 { Translated, Untranslated, Problem };

TEntryState EntryStateOf(QStringView Reference, QStringView Translation);

// Counts kept up to date one entry at a time, as the translator types.
void AddEntry(TLngSheetStats &Stats, TEntryState State);
void RemoveEntry(TLngSheetStats &Stats, TEntryState State);
void Subtract(TLngSheetStats &Stats, const TLngSheetStats &Part);
// Entries that are untranslated or have a marker problem.
inline qint64 ToReview(const TLngSheetStats &Stats)
{
    return Stats.untranslated + Stats.problems;
}

// "n/m entrées traduites (p %)": the percentage rounded down, so that 100 % means done; the
// numbers in French form ("2 210 536/2 766 272").
QString StatsSummaryFr(const TLngSheetStats &Stats);
