#pragma once

#include "LngFillPlan.h"
#include "LngSaveCheck.h"
#include "LngSuggestions.h"
#include "LngTally.h"

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QContextMenuEvent;
class QLineEdit;
class QMenu;
class TLngSheetPair;
class TSheetHost;

// The translator's aids of the main window: how far each sheet has got (in the rows of the
// sheet list and its tooltip), the state of every row of the grid (for its tints), leading from
// one entry that needs work to the next, suggestions from identical reference texts, the filter
// of rows that need work, and the shortcuts and context menu that run them all.
//
// It reads the window's project and grid through TSheetHost, and changes the
// project only as the translator could: by typing into the cell editor, by a choice of sheet,
// by a command, and by edits that the window is told of as typing would tell it. So a sheet
// being left is still saved first (and kept when that fails), a text the file cannot carry
// never goes into another sheet, and everything filled is written by the next save. The counts
// go into the sheet list's items (TSheetListDelegate's roles).
//
// The code stands in three files: the tallies and row states (TSheetAids.cpp), leading to the
// next entry and the filter (TSheetAidsNavigation.cpp), and the commands (TSheetAidsActions.cpp).
class TSheetAids : public QObject
{
    Q_OBJECT
public:
    explicit TSheetAids(TSheetHost &Host);
    ~TSheetAids() override;

    // Hooks of the window: a project is about to be shown (its sheets listed), and a sheet (or
    // none) has been loaded into the grid.
    void ProjectShown();
    void SheetLoaded();
    // The translation file's encoding has changed: rows it could not hold before are looked
    // at again.
    void EncodingChanged();

    // The state of a grid row; Translated for the blank row that belongs to no entry.
    TEntryState RowState(int Row) const;
    // The French texts of a row's problems, one a line; empty when it has none: first what the
    // save would refuse in its text (a character the file's encoding lacks, a line break),
    // then its marker problems.
    QString RowProblems(int Row) const;
    // The translation of an identical reference text, for an untranslated row; else empty.
    QString Suggestion(int Row) const;
    // How a suggestion shows, greyed in the empty cell of the current row.
    static QString SuggestionText(const QString &Suggestion);
    const TLngSheetStats &ProjectTally() const { return FProjectTally; }
    bool FilterOn() const { return FFilterOn; }
    // The text of the last brief note shown beside the grid.
    const QString &LastNote() const { return FLastNote; }
    // Shows a brief note beside the grid: it asks nothing and goes by itself.
    void Note(const QString &Text);

    // The commands, as the shortcuts and the context menu run them.
    void NextToReview(bool Forward);
    void NextSheet(int Step);
    void CopyReference();
    void AcceptSuggestion();
    void FillIdentical();
    void ToggleFilter();

    // Entries of Sheet, which the grid does not show, were written into the translation
    // document (an undo or a redo): its counts are read again from it.
    void SheetWritten(int Sheet);
    // The same in two halves, for work on a thread of its own: the counts read from the
    // document (Name, the sheet's name: no widget is touched), then shown.
    TLngSheetStats CountWritten(int Sheet, const QString &Name);
    // The counts of many sheets (sheet, counts) set and shown at once.
    void ShowWritten(const std::vector<std::pair<int, TLngSheetStats>> &Tallies);
    // An entry of another sheet, whose reference text is Reference, now holds After in place of
    // Before: the suggestions follow.
    void SuggestionChanged(const QString &Reference, const QString &Before, const QString &After);

    // Asks whether to fill Count entries; true to go on. Tests replace it.
    using TFillQuestion = std::function<bool(int Count)>;
    void SetFillQuestion(TFillQuestion Question) { FAskFill = std::move(Question); }

    // The commands of the context menu, in its order, with their shortcuts.
    QList<QAction *> Actions() const;
    // The context menu for a cell editor (its own edit commands first), or the grid's.
    QMenu *NewContextMenu(QLineEdit *Editor, QWidget *Parent) const;
    // Adds to every context menu made (for Editor, or the grid's when null) once it is filled;
    // the spelling's commands come this way.
    using TMenuExtension = std::function<void(QMenu *Menu, QLineEdit *Editor)>;
    void SetMenuExtension(TMenuExtension Extension) { FExtendMenu = std::move(Extension); }

    // Commands listed first in the context menu (the edit history's), asked for as each menu is
    // made; none by default.
    void SetMenuHead(std::function<QList<QAction *>()> Head) { FMenuHead = std::move(Head); }

signals:
    // "Remplir les identiques" has written Plan: the other sheets' entries into the translation
    // document, the shown sheet's rows into the grid.
    void filled(const TLngFillPlan &Plan);

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override;

private:
    // Acts tells whether the command would act now (its item in the context menu is enabled
    // then); none for a command that always acts.
    QAction *AddAction(const QString &Text, const QList<QKeySequence> &Keys,
                       std::function<void()> Run, std::function<bool()> Acts = {});
    void CreateActions();
    bool HasEntries() const;
    int CurrentRow() const;
    // The state of a row holding Translation: a text the save would refuse counts as a problem.
    TEntryState StateOf(int Row, const QString &Reference, const QString &Translation) const;
    // What the save would refuse in Translation as the text of Row; nothing when it saves.
    std::optional<LngSaveCheck::TLineProblem> SaveProblem(int Row, const QString &Translation) const;
    void TranslationChanged(int Row, const QString &Before);
    void EditorMoved();
    void StyleEditor(QLineEdit *Editor, int Row) const;
    void ShowTallies(int Sheet);
    // The counts of Sheet (FTallies) onto its item of the list.
    void showItemTally(int Sheet);
    void SetSheetTally(int Sheet, const TLngSheetStats &Tally);
    void SetSheetTallies(const std::vector<std::pair<int, TLngSheetStats>> &Tallies);
    // Whether the counts of Sheet count its entry Entry (not when its key stands higher up).
    bool Counted(int Sheet, int Entry) const;
    // The names of the sheet list's items, in its order.
    QStringList SheetNames() const;
    void RereadLeftSheet();
    int FindToReview(int From, bool Forward) const;
    void SelectRow(int Row);
    // Leads to the next entry that needs work, on through the project's end; returns the note
    // to give, if any.
    QString MoveToReview(bool Forward);
    // The keys go to the current translation cell.
    void FocusCell();
    void ApplyFilter();
    // Works out the state of every row of the shown sheet not known yet.
    void WorkOutStates() const;
    void TypeIntoEditor(const QString &Text);

    TSheetHost &FHost;
    QList<QAction *> FActions;
    QHash<QAction *, std::function<bool()>> FActs;
    QAction *FFilterAction = nullptr;
    TFillQuestion FAskFill;
    std::function<QList<QAction *>()> FMenuHead;
    TMenuExtension FExtendMenu;

    // Per sheet of the list: its tally; the grid's sheet follows every edit.
    std::vector<TLngSheetStats> FTallies;
    TLngSheetStats FProjectTally;
    TLngSuggestions FSuggestions;
    // The list's index of the sheet in the grid (-1 for none), and the rows edited there with
    // the text each holds now.
    int FShownSheet = -1;
    QHash<int, QString> FEditedRows;
    // Per sheet of the list: each entry's state as the translation document holds it (kept up
    // to date when a sheet is left and by the fill), from which a sheet's rows start.
    std::vector<std::vector<qint8>> FSheetStates;
    // Per sheet of the list: its entries not counted, in order (their key stands higher up).
    std::vector<std::vector<qint32>> FSheetRepeats;
    // Whether FSheetRepeats holds every sheet's, as the counts found them when the project was
    // shown (a sheet's list empty then means its keys stand once each).
    bool FRepeatsKnown = false;
    // Row states of the shown sheet, worked out as rows are first asked about (-1: not yet).
    mutable std::vector<qint8> FStates;
    // The grid's sheet was entered and the translator has not moved nor typed since: the next
    // entry to review is looked for from its first entry (its last, backwards).
    bool FFreshSheet = false;
    bool FFilterOn = false;
    bool FRowsHidden = false;
    QString FLastNote;
    QPointer<QLineEdit> FStyledEditor;
};
