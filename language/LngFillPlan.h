#pragma once

#include "LngFillEntries.h"
#include "TLngSheetStats.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

class TLngProject;
class TLngSuggestions;

// What filling identical texts does to a project: every untranslated entry whose reference text
// is translated elsewhere gets its most frequent translation (TLngSuggestions::Best). The plan is
// made from the translations as they stand, so that what it fills does not change what the rest
// is filled with.
//
// The sheet being edited is filled through its rows, as they stand in the editor (typed texts
// included); every other sheet through the project's translation document. A text that the
// translation file cannot carry (typed in the editor, not saved yet) is not spread into other
// sheets: it would make every later save fail. A sheet is the edited one when it is that one of
// the list, or when its name finds the same section of the translation as the project's current
// sheet (TLngDocument::SameName): its texts are written from the rows.
struct TLngFillPlan
{
    // A row of the edited sheet and the text it gets.
    struct TRow
    {
        int Row;
        QString Text;
    };
    // An entry of another sheet (an index into the sheet names), by its key, and the text it gets.
    using TEntry = TLngFillEntry;
    // The edited sheet as the editor holds it: each row's reference text and whether it is
    // untranslated now.
    struct TEditedRows
    {
        QStringList References;
        QList<bool> Untranslated;
    };

    QList<TRow> Rows;
    // Held per sheet, compactly; read one TEntry at a time.
    TLngFillEntries Entries;
    // Make was stopped before the end: the plan is empty.
    bool Stopped = false;

    int Count() const { return int(Rows.size() + Entries.size()); }

    // Plans the fill of the project's sheets named by Sheets, whose current tallies are Tallies
    // (a sheet with nothing untranslated is not read). Edited is the index of the edited sheet in
    // Sheets, -1 for none. Make looks at Stop between sheets: once it is set, the plan comes
    // back empty, Stopped set. Entries with the same reference text share its text and the
    // text they get (one copy each), as a large project fills most entries from few texts;
    // a reference text is known again by its bytes in the reference file, decoded once.
    // Repeats, when given, holds for each sheet the entries whose key stands higher up in the
    // reference (TLngSheetStats::Count found them when the project was shown; the reference
    // does not change while it is open): a sheet without any has its keys taken as distinct
    // without telling them apart again.
    static TLngFillPlan Make(const TLngProject &Project, const QStringList &Sheets,
                             const std::vector<TLngSheetStats> &Tallies, int Edited,
                             const TEditedRows &Rows, const TLngSuggestions &Suggestions,
                             const std::atomic<bool> *Stop = nullptr,
                             const std::vector<std::vector<qint32>> *Repeats = nullptr);

    // Writes the entries of other sheets into the project's translation document (not to disk),
    // a sheet at a time.
    void WriteEntries(TLngProject &Project, const QStringList &Sheets) const;
};
