#pragma once

#include "TEditStep.h"
#include "TPackedEditStep.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <vector>

class QAction;
class QLineEdit;
class TSheetAids;
class TSheetHost;
struct TLngFillPlan;

// The undo and redo history of the main window. Every change of a translation is one step: a
// cell's text once the cell is left (its cell editor keeps its own Ctrl+Z for the typing not
// left yet), each command (Ctrl+B, Ctrl+Space, "Remplir les identiques" with all it filled), or a
// step another command records. Undo puts back the texts a step replaced and redo the texts it
// wrote, as the translator would type them: going to the step's sheet as a choice in the list
// does (the sheet left is saved first; a failed save keeps the translator there and undoes
// nothing), the shown sheet's rows through the grid, the other sheets in the translation
// document, the sheet marked modified so that the next save writes them all.
//
// The history lasts while the project is shown, without a limit on the number of steps; a
// step is kept packed (TPackedEditStep). Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; in the
// cell editor they stay the editor's own while it has typing of its own to undo or redo.
class TEditHistory : public QObject
{
    Q_OBJECT
public:
    TEditHistory(TSheetHost &Host, TSheetAids &Aids);
    ~TEditHistory() override;

    // Records a command's step once it has made its changes: those of the sheet the grid shows
    // through the grid's model (as typing makes them; they are noted as they happen and may be
    // left out of Step or given again), those of other sheets in the translation document.
    // Everything changed in the grid since the last step goes into this one. A step that
    // changes nothing is not kept; a new step drops what could be redone.
    void Record(const TEditStep &Step);
    // Makes the changes noted in the grid since the last step (a cell's typing) a step of
    // their own, as leaving the cell does.
    void Commit();

    void Undo();
    void Redo();
    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The title of the step that Undo (Redo) would take back (make again); empty for none.
    QString UndoTitle() const;
    QString RedoTitle() const;
    // « Annuler … » and « Rétablir … », with their shortcuts, for the window and its menu.
    QAction *UndoAction() const { return FUndoAction; }
    QAction *RedoAction() const { return FRedoAction; }
    // The bytes the kept steps hold, and the size of the texts they carry as strings would
    // hold them.
    qsizetype MemoryUsed() const;
    qsizetype TextBytes() const;

    // Hook of the window: a project has been shown (or none). The history starts again; what
    // was put into the grid while showing it (translations taken back from the journal) is no
    // step.
    void ProjectShown();

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override;

private:
    struct TPending
    {
        int Row;
        QString Before;
    };
    void Clear();
    void TranslationChanged(int Row, const QString &Before);
    void FillRecorded(const TLngFillPlan &Plan);
    // The grid's changes noted since the last step, with their texts now; those back to
    // their earlier text are left out.
    QList<TEditChange> TakePending();
    void Push(TEditStep Step);
    void PushPacked(TPackedEditStep Step);
    // Writes a step's texts (those before it, for Undo); false when the translator stayed on
    // another sheet whose save failed.
    bool Replay(const TPackedEditStep &Step, bool Undoing);
public:
    // Undo and redo of a step of at least this many changes run as busy work (TBusyWork):
    // on a thread of their own, the window drawn meanwhile. Tests set it lower.
    static void SetBusyFrom(qsizetype Changes);
private:
    void ShowRow(int Row);
    void WatchEditor();
    // The cell editor's own undo history ends where a step begins.
    void ForgetEditorHistory();
    void ShowState();

    TSheetHost &FHost;
    TSheetAids &FAids;
    QAction *FUndoAction = nullptr;
    QAction *FRedoAction = nullptr;
    std::vector<TPackedEditStep> FUndo;
    std::vector<TPackedEditStep> FRedo;
    // The sheet list's index of the sheet the grid shows; -1 for none.
    int FShownSheet = -1;
    // The grid's rows changed since the last step, in order, with their text before.
    QList<TPending> FPending;
    QHash<int, qsizetype> FPendingAt;
    // Undo or redo is writing into the grid: no new step.
    bool FReplaying = false;
    QPointer<QLineEdit> FEditor;
};
