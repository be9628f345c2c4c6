#pragma once

#include "LngJournal.h"
#include "LngJournalSync.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class TSheetHost;

// Keeps the recovery journal of the main window (beside its settings file): every translation
// committed in the grid (the cell left, the editor leaving the grid, Ctrl+B, Ctrl+Space, a
// fill, any command of the window) is written before the next event is handled, so that a
// kill or a crash cannot take it, and synced to the disk on a thread of its own, so that typing
// never waits for the disk (a power cut may take the last few milliseconds); a save of
// the translation file or a clean close clears its entries. When a translation with entries
// left in the journal is opened, the translator is asked whether to take them back.
//
// Each change of a cell is noted with its sheet and key as it happens, so that moving to
// another sheet or project cannot misplace it; the notes are written at the commit.
class TJournalKeeper : public QObject
{
    Q_OBJECT
public:
    explicit TJournalKeeper(TSheetHost &Window);
    ~TJournalKeeper() override;

    const TLngJournal &Journal() const { return FJournal; }

    // Hooks of the window. The project has been read and is about to be shown: asks about the
    // file's entries; "Reprendre" writes those it can into the translation document, which the
    // grid then shows, and "Ignorer" drops them.
    void ProjectOpening();
    // The project is shown: the rest of the entries taken back go into the grid's rows, the
    // sheet counts as modified, and the entries that no longer fit are named.
    void ProjectShown();
    // The translation file has been saved: its entries are cleared.
    void Saved();
    // The window closes after saving, or with nothing to save: the file's entries are cleared,
    // unless an edit was left unsaved (a failed save the translator went on from).
    void Closed();
    // Writes the edits noted since the last commit.
    void Commit();

private:
    void TranslationChanged(int Row);
    void Report(const QString &Message);

    TSheetHost &FWindow;
    TLngJournal FJournal;
    TLngJournalSync FSync;
    // The shown translation file, as an absolute path.
    QString FFile;
    // Edits not written yet, one per file, sheet and key, with the text each holds now.
    QList<TLngJournalEntry> FPending;
    QHash<QPair<QString, QString>, qsizetype> FPendingAt;   // (sheet, key) of FFile
    // An edit of FFile is not in the file yet.
    bool FUnsaved = false;
    // Writing the journal failed and was reported; quiet until it works again.
    bool FReported = false;
    // Taking entries back: the grid's changes are already in the journal.
    bool FResuming = false;
    // Entries taken back for the grid once the project is shown, and those named then.
    bool FResumed = false;
    // Some entry taken back went into the document or the grid.
    bool FAnyResumed = false;
    QList<TLngJournalEntry> FForGrid;
    QStringList FNotResumed;
};
