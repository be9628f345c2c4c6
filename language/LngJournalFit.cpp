/*
 * Sorts journal entries against the reference file. Each entry's sheet is matched to the
 * reference's spelling, and the entry fits only when that sheet has its key.
 */
#include "LngJournalFit.h"

#include "ULngIni.h"

#include <QHash>

#include <memory>

TLngJournalFit FitJournal(const TLngIniFile &Reference, const QList<TLngJournalEntry> &Entries)
{
    TLngJournalFit fit;
    // Each sheet named by the journal is read once.
    QHash<QString, std::shared_ptr<TLngEntries>> sheets;
    for (const TLngJournalEntry &entry : Entries) {
        QString sheet;
        // An exact name ends the search. Otherwise the first case-insensitive match is kept: with
        // sheets "Main" and "MAIN", the entry sheet "main" resolves to "Main".
        for (const QString &name : Reference.FSheets) {
            if (name == entry.Sheet) {
                sheet = name;
                break;
            }
            if (sheet.isEmpty() && name.compare(entry.Sheet, Qt::CaseInsensitive) == 0)
                sheet = name;
        }
        // An unmatched sheet stays under the empty name with a null pointer, which sends the entry
        // to Gone.
        std::shared_ptr<TLngEntries> &lines = sheets[sheet];
        if (!sheet.isEmpty() && !lines) {
            lines = std::make_shared<TLngEntries>();
            lines->Assign(Reference.SectionLines(sheet));
        }
        if (lines && lines->HasKey(entry.Key)) {
            TLngJournalEntry fitting = entry;
            fitting.Sheet = sheet;
            fit.Fitting.append(std::move(fitting));
        } else {
            fit.Gone.append(entry);
        }
    }
    return fit;
}
