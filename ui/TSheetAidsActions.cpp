// The aids' commands: their actions, shortcuts and context menu, and the commands that type for
// the translator.
#include "TSheetAids.h"

#include "BusyWork.h"
#include "ErrorReport.h"
#include "LngFillPlan.h"
#include "SheetHost.h"
#include "TLngSheetStats.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "UProject.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <atomic>

QAction *TSheetAids::AddAction(const QString &Text, const QList<QKeySequence> &Keys,
                               std::function<void()> Run, std::function<bool()> Acts)
{
    QWidget *window = FHost.HostWidget();
    auto *action = new QAction(Text, window);
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [Run] { RunGuarded(Run); });
    window->addAction(action);
    FActions.append(action);
    if (Acts)
        FActs.insert(action, std::move(Acts));
    return action;
}

void TSheetAids::CreateActions()
{
    // What each key would do now: a key that would only say why it cannot act (nothing left
    // to review, no sheet further on) has its menu item disabled.
    const auto leftToReview = [this] { return FHost.Project() && ToReview(FProjectTally) > 0; };
    const auto sheetAt = [this](int Step) {
        const QComboBox *list = FHost.SheetList();
        const int sheet = list->currentIndex() + Step;
        return FHost.Project() && sheet >= 0 && sheet < list->count();
    };
    AddAction(QStringLiteral("Entrée suivante à revoir"),
              {QKeySequence(Qt::CTRL | Qt::Key_J),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)},
              [this] { NextToReview(true); }, leftToReview);
    AddAction(QStringLiteral("Entrée précédente à revoir"),
              {QKeySequence(Qt::CTRL | Qt::Key_K),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)},
              [this] { NextToReview(false); }, leftToReview);
    AddAction(QStringLiteral("Fiche suivante"), {QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
              [this] { NextSheet(1); }, [sheetAt] { return sheetAt(1); });
    AddAction(QStringLiteral("Fiche précédente"), {QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
              [this] { NextSheet(-1); }, [sheetAt] { return sheetAt(-1); });
    AddAction(QStringLiteral("Copier l'original"), {QKeySequence(Qt::CTRL | Qt::Key_B)},
              [this] { CopyReference(); }, [this] { return HasEntries(); });
    AddAction(QStringLiteral("Accepter la suggestion"), {QKeySequence(Qt::CTRL | Qt::Key_Space)},
              [this] { AcceptSuggestion(); },
              [this] { return !Suggestion(CurrentRow()).isEmpty(); });
    AddAction(QStringLiteral("Remplir les identiques"),
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
              [this] { FillIdentical(); },
              [this] { return FHost.Project() && FProjectTally.untranslated > 0; });
    FFilterAction = AddAction(QStringLiteral("Seulement les entrées à revoir"),
                              {QKeySequence(Qt::CTRL | Qt::Key_U)}, [this] { ToggleFilter(); });
    FFilterAction->setCheckable(true);
    AddAction(QStringLiteral("Sauvegarder"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
              [this] { FHost.SaveCommand(); }, [this] { return FHost.CanSave(); });
    AddAction(QStringLiteral("Ouvrir"), {QKeySequence(Qt::CTRL | Qt::Key_O)},
              [this] { FHost.OpenCommand(); });
    AddAction(QStringLiteral("Nouveau"), {QKeySequence(Qt::CTRL | Qt::Key_N)},
              [this] { FHost.NewCommand(); });
}

QList<QAction *> TSheetAids::Actions() const
{
    return FActions;
}

QMenu *TSheetAids::NewContextMenu(QLineEdit *Editor, QWidget *Parent) const
{
    const QList<QAction *> head = FMenuHead ? FMenuHead() : QList<QAction *>();
    QMenu *menu = Editor ? Editor->createStandardContextMenu() : new QMenu(Parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (Editor)
        menu->addSeparator();
    if (!head.isEmpty()) {
        menu->addActions(head);
        menu->addSeparator();
    }
    for (QAction *action : FActions) {
        // An item of its own, enabled as the command would act now; the window's action (and
        // so its key) stays enabled, to say why when it cannot act.
        auto *item = new QAction(action->text(), menu);
        item->setShortcuts(action->shortcuts());
        item->setShortcutContext(Qt::WidgetShortcut);
        item->setCheckable(action->isCheckable());
        item->setChecked(action->isChecked());
        const auto acts = FActs.constFind(action);
        item->setEnabled(acts == FActs.cend() || (*acts)());
        connect(item, &QAction::triggered, action, [action] { action->trigger(); });
        menu->addAction(item);
        // The window's own commands come last, apart.
        if (action == FFilterAction)
            menu->addSeparator();
    }
    if (FExtendMenu)
        FExtendMenu(menu, Editor);
    return menu;
}

bool TSheetAids::eventFilter(QObject *Object, QEvent *Event)
{
    auto *editor = qobject_cast<QLineEdit *>(Object);
    if (editor && Event->type() == QEvent::ShortcutOverride) {
        // The line edit claims Ctrl+K, Ctrl+U and others for itself; ours win in the grid.
        const QKeySequence pressed(static_cast<QKeyEvent *>(Event)->keyCombination());
        for (const QAction *action : std::as_const(FActions)) {
            if (action->shortcuts().contains(pressed))
                return true;
        }
    } else if (editor && Event->type() == QEvent::ContextMenu) {
        NewContextMenu(editor, editor)->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
        return true;
    }
    return QObject::eventFilter(Object, Event);
}

// --- Typing for the translator ----------------------------------------------------------------

void TSheetAids::TypeIntoEditor(const QString &Text)
{
    QLineEdit *editor = FHost.Grid()->Editor();
    if (!editor)
        return;
    if (editor->text() == Text) {
        // Typing the same text again still counts as an edit.
        FHost.MarkSheetEdited(CurrentRow(), Text);
        return;
    }
    // As typed over a selection, so that Ctrl+Z takes it back.
    editor->selectAll();
    editor->insert(Text);
}

void TSheetAids::CopyReference()
{
    if (HasEntries())
        TypeIntoEditor(FHost.SheetModel()->Original(CurrentRow()));
}

void TSheetAids::AcceptSuggestion()
{
    const QString suggestion = Suggestion(CurrentRow());
    if (!suggestion.isEmpty())
        TypeIntoEditor(suggestion);
}

void TSheetAids::FillIdentical()
{
    TLngProject *project = FHost.Project();
    if (!project)
        return;
    TSheetModel *model = FHost.SheetModel();
    if (FProjectTally.untranslated == 0) {
        Note(QStringLiteral("Aucune entrée non traduite."));
        return;
    }

    // The rows of the grid's sheet as they stand (typed texts included), then the plan.
    TLngFillPlan::TEditedRows shown;
    const int shownRows = HasEntries() ? project->EntryCount() : 0;
    shown.References.reserve(shownRows);
    shown.Untranslated.reserve(shownRows);
    for (int row = 0; row < shownRows; ++row) {
        shown.Untranslated.append(RowState(row) == TEntryState::Untranslated);
        shown.References.append(model->Original(row));
    }
    const QStringList sheets = SheetNames();
    // Nothing of the shown sheet may change under rows the grid has not read yet, nor may the
    // grid read from the project while the plan does.
    model->FetchAll();
    TLngFillPlan plan;
    std::atomic<bool> stop(false);
    TBusyWork::Run(
        FHost.HostWidget(), QStringLiteral("Recherche des entrées à remplir…"),
        [&] {
            plan = TLngFillPlan::Make(*project, sheets, FTallies, FShownSheet, shown, FSuggestions, &stop,
                                      FRepeatsKnown ? &FSheetRepeats : nullptr);
        },
        &stop);
    if (plan.Stopped) {
        Note(QStringLiteral("Remplissage annulé : aucune entrée n'a été remplie."));
        return;
    }
    if (plan.Count() == 0) {
        Note(QStringLiteral("Aucune entrée non traduite n'a de texte original déjà traduit."));
        return;
    }
    if (!FAskFill(plan.Count()))
        return;

    // The other sheets, their suggestions and counts, the window drawn meanwhile. A filled
    // entry was untranslated and is now translated, with a problem when the markers of its
    // text differ from its reference text's: the counts follow without reading the sheets
    // again. Entries sharing a key share the reference text (the first one's) and so the text.
    std::vector<std::pair<int, TLngSheetStats>> counted;
    TBusyWork::Run(FHost.HostWidget(), QStringLiteral("Remplissage des entrées…"), [&] {
        plan.WriteEntries(*project, sheets);
        // The plan holds each reference text once with the text it gets: its state is found
        // once, and the suggestions count its entries at once.
        std::vector<qint8> stateOf;
        std::vector<qint64> times;
        for (const TLngFillEntries::TSheet &sheet : plan.Entries.Sheets()) {
            if (sheet.Fills.empty())
                continue;
            counted.emplace_back(sheet.Sheet, FTallies[size_t(sheet.Sheet)]);
            TLngSheetStats &tally = counted.back().second;
            std::vector<qint8> *states =
                size_t(sheet.Sheet) < FSheetStates.size() ? &FSheetStates[size_t(sheet.Sheet)] : nullptr;
            for (const TLngFillEntries::TFill &fill : sheet.Fills) {
                const TLngFillEntries::TText &text = plan.Entries.TextAt(fill.Text);
                if (size_t(fill.Text) >= stateOf.size()) {
                    stateOf.resize(size_t(fill.Text) + 1, -1);
                    times.resize(size_t(fill.Text) + 1, 0);
                }
                ++times[size_t(fill.Text)];
                qint8 &known = stateOf[size_t(fill.Text)];
                if (known < 0)
                    known = qint8(EntryStateOf(text.Reference, text.Text));
                const auto state = TEntryState(known);
                if (Counted(sheet.Sheet, fill.Entry)) {
                    RemoveEntry(tally, TEntryState::Untranslated);
                    AddEntry(tally, state);
                }
                if (states && size_t(fill.Entry) < states->size())
                    (*states)[size_t(fill.Entry)] = qint8(state);
            }
        }
        for (size_t text = 0; text < times.size(); ++text)
            FSuggestions.Add(plan.Entries.TextAt(qint32(text)).Reference,
                             plan.Entries.TextAt(qint32(text)).Text, times[text]);
    });
    SetSheetTallies(counted);
    // The shown sheet as typing would fill it: each row is marked edited with its new text, so
    // that the next save writes the other sheets too.
    for (const TLngFillPlan::TRow &fill : plan.Rows) {
        model->setData(model->index(fill.Row, 1), fill.Text);
        FHost.MarkSheetEdited(fill.Row, fill.Text);
    }
    if (plan.Rows.isEmpty())
        FHost.MarkSheetEdited(CurrentRow(), model->Translation(CurrentRow()));
    emit filled(plan);
}
