#pragma once

#include "LngJournal.h"

#include <QList>

class TLngIniFile;

// Where the entries of a recovery journal go in a project: an entry fits when the reference
// file still has its sheet (any letter case) and, in that sheet, its key.
struct TLngJournalFit
{
    // With the sheet as the reference file spells it.
    QList<TLngJournalEntry> Fitting;
    // The sheet or the key is no longer in the reference file.
    QList<TLngJournalEntry> Gone;
};

TLngJournalFit FitJournal(const TLngIniFile &Reference, const QList<TLngJournalEntry> &Entries);
