#include "TEditHistory.h"

#include "BusyWork.h"
#include "EFileError.h"
#include "ErrorReport.h"
#include "LngFillPlan.h"
#include "LngMarkers.h"
#include "SheetHost.h"
#include "TLngSheetPair.h"
#include "TSheetAids.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "UProject.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>

namespace {

qsizetype BusyFrom = 10000;

// "555 731": numbers as a French text writes them.
QString FrenchNumber(qsizetype N)
{
    return QLocale(QLocale::French, QLocale::France).toString(qlonglong(N));
}

} // namespace

TEditHistory::TEditHistory(TSheetHost &Host, TSheetAids &Aids)
    : QObject(Host.HostWidget()), FHost(Host), FAids(Aids)
{
    QWidget *window = FHost.HostWidget();
    // The window's commands (the aids'): what was typed before one runs is a step of its own,
    // and what the command changes is one step named after it. These connections come after
    // the commands' own.
    for (QAction *action : window->actions()) {
        action->installEventFilter(this);
        connect(action, &QAction::triggered, this, [this, action] {
            const QString title = action->text();
            QList<TEditChange> changes = TakePending();
            ForgetEditorHistory();
            if (!changes.isEmpty())
                Push({title, std::move(changes)});
        });
    }
    const auto addAction = [&](const QList<QKeySequence> &Keys, void (TEditHistory::*Run)()) {
        auto *action = new QAction(window);
        action->setShortcuts(Keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, Run] { RunGuarded([&] { (this->*Run)(); }); });
        window->addAction(action);
        return action;
    };
    FUndoAction = addAction({QKeySequence(Qt::CTRL | Qt::Key_Z)}, &TEditHistory::Undo);
    FRedoAction = addAction({QKeySequence(Qt::CTRL | Qt::Key_Y),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                            &TEditHistory::Redo);

    TSheetModel *model = FHost.SheetModel();
    connect(model, &TSheetModel::translationChanged, this, &TEditHistory::TranslationChanged);
    // Another sheet comes into the grid: what was typed in the one left is a step.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TEditHistory::Commit);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        FShownSheet = FHost.Project() ? FHost.SheetList()->currentIndex() : -1;
        WatchEditor();
    });
    // The cell is left for another one (the grid moves its editor first) ...
    connect(FHost.Grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        Commit();
        WatchEditor();
    });
    // ... or for another control, window or menu.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        const auto inGrid = [this](QWidget *Widget) {
            return Widget && (Widget == FHost.Grid() || FHost.Grid()->isAncestorOf(Widget));
        };
        if (inGrid(Old) && !inGrid(Now))
            Commit();
    });
    // A list emptied: no project shown any more.
    connect(FHost.SheetList()->model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        if (FHost.SheetList()->count() == 0)
            Clear();
    });
    connect(&FAids, &TSheetAids::filled, this, &TEditHistory::FillRecorded);
    FAids.SetMenuHead([this] {
        Commit();
        return QList<QAction *>{FUndoAction, FRedoAction};
    });
    WatchEditor();
    ShowState();
}

TEditHistory::~TEditHistory()
{
    FAids.SetMenuHead({});
}

// --- Noting the changes -----------------------------------------------------------------------

void TEditHistory::TranslationChanged(int Row, const QString &Before)
{
    const TLngProject *project = FHost.Project();
    if (FReplaying || !project || FShownSheet < 0 || project->FSheet.isEmpty() || Row < 0
        || Row >= project->EntryCount() || FPendingAt.contains(Row))
        return;
    FPendingAt.insert(Row, FPending.size());
    FPending.append({Row, Before});
}

QList<TEditChange> TEditHistory::TakePending()
{
    QList<TEditChange> changes;
    changes.reserve(FPending.size());
    const TSheetModel *model = FHost.SheetModel();
    for (TPending &pending : FPending) {
        QString now = model->Translation(pending.Row);
        if (now != pending.Before)
            changes.append({FShownSheet, pending.Row, std::move(pending.Before), std::move(now)});
    }
    FPending.clear();
    FPendingAt.clear();
    return changes;
}

void TEditHistory::Commit()
{
    QList<TEditChange> changes = TakePending();
    ForgetEditorHistory();
    if (changes.isEmpty())
        return;
    const bool cleared = changes.size() == 1 && IsUntranslated(changes.first().After);
    Push({cleared ? QStringLiteral("Effacement") : QStringLiteral("Saisie"), std::move(changes)});
}

void TEditHistory::Record(const TEditStep &Step)
{
    QSet<int> noted;
    for (const TPending &pending : std::as_const(FPending))
        noted.insert(pending.Row);
    TEditStep step{Step.Title, TakePending(), Step.Sheet, Step.Row};
    for (const TEditChange &change : Step.Changes) {
        if (change.Before == change.After
            || (change.Sheet == FShownSheet && noted.contains(change.Row)))
            continue;
        step.Changes.append(change);
    }
    ForgetEditorHistory();
    if (!step.Changes.isEmpty())
        Push(std::move(step));
}

void TEditHistory::FillRecorded(const TLngFillPlan &Plan)
{
    const qsizetype count = Plan.Count();
    const QString title = count == 1 ? QStringLiteral("Remplir les identiques (1 entrée)")
                                     : QStringLiteral("Remplir les identiques (%1 entrées)")
                                           .arg(FrenchNumber(count));
    // What was typed before, and the shown sheet's rows as the grid took them, come first;
    // then the other sheets' entries, which were untranslated: undone, they are cleared again.
    // Those are packed as they come: no list of half a million changes is made.
    const QList<TEditChange> pending = TakePending();
    ForgetEditorHistory();
    if (pending.isEmpty() && Plan.Entries.isEmpty())
        return;
    int sheet = FShownSheet;
    int row = FHost.Grid()->currentIndex().row();
    if (sheet < 0) {
        if (!pending.isEmpty()) {
            sheet = pending.first().Sheet;
            row = pending.first().Row;
        } else {
            const TLngFillEntry first = *Plan.Entries.begin();
            sheet = first.Sheet;
            row = first.Entry;
        }
    }
    TPackedEditStep step(title, sheet, row);
    for (const TEditChange &change : pending)
        step.Add(change.Sheet, change.Row, change.Before, change.After);
    // Each of the plan's texts is kept once in the step, its entries naming it.
    std::vector<qint32> shared;
    for (const TLngFillEntries::TSheet &fills : Plan.Entries.Sheets()) {
        for (const TLngFillEntries::TFill &fill : fills.Fills) {
            if (size_t(fill.Text) >= shared.size())
                shared.resize(size_t(fill.Text) + 1, -1);
            qint32 &text = shared[size_t(fill.Text)];
            if (text < 0)
                text = step.ShareText(Plan.Entries.TextAt(fill.Text).Text);
            step.AddShared(fills.Sheet, fill.Entry, QString(), text);
        }
    }
    step.Finish();
    PushPacked(std::move(step));
}

void TEditHistory::Push(TEditStep Step)
{
    int sheet = Step.Sheet;
    int row = Step.Row;
    if (sheet < 0 && !Step.Changes.isEmpty()) {
        const TEditChange &first = Step.Changes.first();
        const bool one = Step.Changes.size() == 1 || FShownSheet < 0;
        sheet = one ? first.Sheet : FShownSheet;
        row = one ? first.Row : FHost.Grid()->currentIndex().row();
    }
    FUndo.emplace_back(std::move(Step.Title), sheet, row, Step.Changes);
    FRedo.clear();
    ShowState();
}

void TEditHistory::PushPacked(TPackedEditStep Step)
{
    FUndo.push_back(std::move(Step));
    FRedo.clear();
    ShowState();
}

void TEditHistory::Clear()
{
    FUndo.clear();
    FRedo.clear();
    FPending.clear();
    FPendingAt.clear();
    ShowState();
}

void TEditHistory::ProjectShown()
{
    Clear();
    ForgetEditorHistory();
}

// --- Undo and redo ----------------------------------------------------------------------------

void TEditHistory::Undo()
{
    Commit();
    if (FUndo.empty())
        return;
    TPackedEditStep step = std::move(FUndo.back());
    FUndo.pop_back();
    bool done = false;
    try {
        done = Replay(step, true);
    } catch (...) {
        FUndo.push_back(std::move(step));
        ShowState();
        throw;
    }
    (done ? FRedo : FUndo).push_back(std::move(step));
    ShowState();
}

void TEditHistory::Redo()
{
    Commit();
    if (FRedo.empty())
        return;
    TPackedEditStep step = std::move(FRedo.back());
    FRedo.pop_back();
    bool done = false;
    try {
        done = Replay(step, false);
    } catch (...) {
        FRedo.push_back(std::move(step));
        ShowState();
        throw;
    }
    (done ? FUndo : FRedo).push_back(std::move(step));
    ShowState();
}

bool TEditHistory::Replay(const TPackedEditStep &Step, bool Undoing)
{
    TLngProject *project = FHost.Project();
    QComboBox *list = FHost.SheetList();
    if (!project || Step.Sheet() < 0 || Step.Sheet() >= list->count())
        return false;
    // As a choice in the list: the sheet left is saved first, and stays when that fails.
    if (Step.Sheet() != FShownSheet && !FHost.ChooseSheet(Step.Sheet()))
        return false;
    TSheetModel *model = FHost.SheetModel();
    const int rows = project->FSheet.isEmpty() ? 0 : project->EntryCount();
    // Nothing of the shown sheet may change under rows the grid has not read yet.
    model->FetchAll();
    ShowRow(Step.Row());

    // The other sheets' entries go into the translation document a sheet at a time: their keys
    // and reference texts are read first, from a pairing dropped before the document changes.
    // That, with their counts, runs as busy work for a large step (an undone fill writes half
    // a million entries); the shown sheet's rows and the counts are then shown here.
    struct TWrite
    {
        int Row;
        QString Text;
        QString Replaced;
    };
    struct TShownChange
    {
        int Row;
        QString Text;
    };
    QStringList names;
    names.reserve(list->count());
    for (int sheet = 0; sheet < list->count(); ++sheet)
        names.append(list->itemText(sheet));
    TLngIniFile &translation = project->FTranslation;
    int runSheet = -1;
    QList<TWrite> run;
    QList<TShownChange> shownChanges;
    std::vector<std::pair<int, TLngSheetStats>> counted;
    QStringList refused;
    const auto writeRun = [&] {
        if (run.isEmpty())
            return;
        const QString &name = names[runSheet];
        QStringList keys;
        QStringList references;
        // Where the pairing found each key's line (TLngDocument::TValueWrite::Line), good until
        // a key is taken out of the section.
        std::vector<qint64> lines;
        lines.reserve(size_t(run.size()));
        {
            const TLngSheetPair pair(*project, name);
            for (const TWrite &write : std::as_const(run)) {
                const bool there = write.Row >= 0 && write.Row < pair.Count();
                keys.append(there ? pair.Entries().Key(write.Row) : QString());
                references.append(there ? pair.Original(write.Row) : QString());
                lines.push_back(there ? pair.WriteLine(write.Row) : TLngDocument::TValueWrite::LookUp);
            }
        }
        // As typed and saved: a cleared translation takes its key out of the sheet. The keys
        // to remove go out together (an undone fill clears thousands in one sheet), and so do
        // the texts written between them (a redone fill writes as many).
        QStringList removals;
        std::vector<TLngDocument::TValueWrite> writes;
        bool moved = false;   // lines were taken out: the pairing's places are gone
        const auto write = [&] {
            if (!writes.empty())
                translation.WriteValues(name, writes);
            writes.clear();
        };
        const auto remove = [&] {
            if (!removals.isEmpty())
                moved = translation.RemoveKeys(name, removals) > 0 || moved;
            removals.clear();
        };
        for (qsizetype i = 0; i < run.size(); ++i) {
            const TWrite &change = run[i];
            if (keys[i].isNull())
                continue;
            if (IsUntranslated(change.Text)) {
                write();
                removals.append(keys[i]);
            } else {
                remove();
                try {
                    translation.CheckValue(name, keys[i], change.Text);
                } catch (const EFileError &) {
                    refused.append(QStringLiteral("fiche « %1 », clé « %2 »").arg(name, keys[i]));
                    continue;
                }
                writes.push_back({LngFold::TKey{LngFold::TRule::Unicode, LngFold::TName(QStringView(keys[i]))},
                                  &change.Text, moved ? TLngDocument::TValueWrite::LookUp : lines[size_t(i)]});
            }
            FAids.SuggestionChanged(references[i], change.Replaced, change.Text);
        }
        write();
        remove();
        counted.emplace_back(runSheet, FAids.CountWritten(runSheet, name));
        run.clear();
    };

    FReplaying = true;
    const auto replayed = qScopeGuard([this] { FReplaying = false; });
    const QString shown = project->FSheet;
    const int shownSheet = FShownSheet;
    const auto work = [&] {
        Step.ForEach([&](const TEditChange &Change) {
            if (Change.Sheet < 0 || Change.Sheet >= names.size())
                return;
            const QString &text = Undoing ? Change.Before : Change.After;
            if (Change.Sheet == shownSheet || translation.SameName(names[Change.Sheet], shown)) {
                if (Change.Row >= 0 && Change.Row < rows)
                    shownChanges.append({Change.Row, text});
                return;
            }
            if (Change.Sheet != runSheet) {
                writeRun();
                runSheet = Change.Sheet;
            }
            run.append({Change.Row, text, Undoing ? Change.After : Change.Before});
        });
        writeRun();
    };
    if (Step.Count() >= BusyFrom)
        TBusyWork::Run(FHost.HostWidget(),
                       Undoing ? QStringLiteral("Annulation…") : QStringLiteral("Rétablissement…"),
                       work);
    else
        work();
    // As typing would put them: the counts, suggestions and journal follow.
    for (const TShownChange &change : std::as_const(shownChanges))
        model->setData(model->index(change.Row, 1), change.Text);
    FAids.ShowWritten(counted);

    // The sheet is modified: the next save writes the restored texts, the other sheets' too.
    const int row = qMax(0, FHost.Grid()->currentIndex().row());
    FHost.MarkSheetEdited(row, model->Translation(row));
    if (!refused.isEmpty())
        FAids.Note(QStringLiteral("Ces traductions ne peuvent pas être écrites dans le fichier et "
                                  "n'ont pas été rétablies : ")
                   + refused.join(QStringLiteral(" ; ")));
    return true;
}

void TEditHistory::SetBusyFrom(qsizetype Changes)
{
    BusyFrom = Changes;
}

void TEditHistory::ShowRow(int Row)
{
    TSheetGrid *grid = FHost.Grid();
    if (Row < 0 || Row >= FHost.SheetModel()->rowCount())
        return;
    grid->setRowHidden(Row, false);
    grid->SelectTranslation(Row);
    grid->scrollTo(grid->currentIndex());
}

// --- The cell editor and the actions -------------------------------------------------------------

void TEditHistory::WatchEditor()
{
    QLineEdit *editor = FHost.Grid()->Editor();
    if (editor && editor != FEditor)
        editor->installEventFilter(this);
    FEditor = editor;
}

void TEditHistory::ForgetEditorHistory()
{
    QLineEdit *editor = FHost.Grid()->Editor();
    if (!editor || (!editor->isUndoAvailable() && !editor->isRedoAvailable()))
        return;
    // Setting the same text clears a line edit's undo history and nothing else; the caret and
    // the selection are put back.
    const int start = editor->selectionStart();
    const int length = editor->selectionLength();
    const int caret = editor->cursorPosition();
    const QSignalBlocker quiet(editor);
    editor->setText(editor->text());
    if (start >= 0 && length > 0) {
        if (caret == start)
            editor->setSelection(start + length, -length);
        else
            editor->setSelection(start, length);
    } else {
        editor->setCursorPosition(caret);
    }
}

bool TEditHistory::eventFilter(QObject *Object, QEvent *Event)
{
    if (Event->type() == QEvent::Shortcut && qobject_cast<QAction *>(Object)) {
        // A command is about to run: what was typed before is a step of its own.
        Commit();
    } else if (Object == FEditor && Event->type() == QEvent::ShortcutOverride) {
        // The editor's own undo and redo while it has typing of its own; the history's beyond.
        const QKeySequence pressed(static_cast<QKeyEvent *>(Event)->keyCombination());
        if (FUndoAction->shortcuts().contains(pressed))
            return !FEditor->isUndoAvailable();
        if (FRedoAction->shortcuts().contains(pressed))
            return !FEditor->isRedoAvailable();
    }
    return QObject::eventFilter(Object, Event);
}

void TEditHistory::ShowState()
{
    FUndoAction->setText(FUndo.empty() ? QStringLiteral("Annuler")
                                       : QStringLiteral("Annuler ") + FUndo.back().Title());
    FUndoAction->setEnabled(!FUndo.empty());
    FRedoAction->setText(FRedo.empty() ? QStringLiteral("Rétablir")
                                       : QStringLiteral("Rétablir ") + FRedo.back().Title());
    FRedoAction->setEnabled(!FRedo.empty());
}

QString TEditHistory::UndoTitle() const
{
    return FUndo.empty() ? QString() : FUndo.back().Title();
}

QString TEditHistory::RedoTitle() const
{
    return FRedo.empty() ? QString() : FRedo.back().Title();
}

qsizetype TEditHistory::MemoryUsed() const
{
    qsizetype bytes = qsizetype((FUndo.capacity() + FRedo.capacity()) * sizeof(TPackedEditStep));
    for (const TPackedEditStep &step : FUndo)
        bytes += step.MemoryUsed();
    for (const TPackedEditStep &step : FRedo)
        bytes += step.MemoryUsed();
    return bytes;
}

qsizetype TEditHistory::TextBytes() const
{
    qsizetype bytes = 0;
    for (const TPackedEditStep &step : FUndo)
        bytes += step.TextBytes();
    for (const TPackedEditStep &step : FRedo)
        bytes += step.TextBytes();
    return bytes;
}
