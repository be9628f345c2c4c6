#include "TSheetAids.h"

#include "EFileError.h"
#include "ErrorReport.h"
#include "LngEntryCheck.h"
#include "LngMarkers.h"
#include "LngSheetWalk.h"
#include "TAidDelegate.h"
#include "TLngSheetPair.h"
#include "TLngSheetStats.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "XiButton.h"
#include "main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

TSheetAids::TSheetAids(TLngTranslate *Window) : QObject(Window), FWindow(Window)
{
    FAskFill = [this](int Count) {
        const QString text = Count == 1
            ? QStringLiteral("Remplir 1 entrée non traduite avec la traduction déjà donnée "
                             "au même texte original ?")
            : QStringLiteral("Remplir %1 entrées non traduites avec la traduction la plus "
                             "fréquente du même texte original ?")
                  .arg(Count);
        return QMessageBox::question(FWindow, QStringLiteral("Remplir les identiques"), text)
            == QMessageBox::Yes;
    };
    CreateActions();

    TSheetGrid *grid = FWindow->grid;
    TSheetModel *model = FWindow->SheetModel();
    grid->setItemDelegate(new TAidDelegate(this, grid));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &Pos) {
        NewContextMenu(nullptr, grid)->popup(grid->viewport()->mapToGlobal(Pos));
    });
    connect(model, &TSheetModel::translationChanged, this, &TSheetAids::TranslationChanged);
    // A reset brings other rows: their states are worked out anew.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        FStates.clear();
        FRowsHidden = false;
    });
    // A list emptied (no project shown any more) takes the counts with it.
    connect(FWindow->Fiches->model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        if (FWindow->Fiches->count() > 0)
            return;
        FTallies.clear();
        FProjectTally = {};
        FShownSheet = -1;
        ShowTallies(-1);
    });
    // The grid moves its cell editor first (its own slot was connected before this one).
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSheetAids::EditorMoved);
    EditorMoved();
}

TSheetAids::~TSheetAids() = default;

// --- Commands ---------------------------------------------------------------------------------

QAction *TSheetAids::AddAction(const QString &Text, const QList<QKeySequence> &Keys,
                               std::function<void()> Run)
{
    auto *action = new QAction(Text, FWindow);
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [Run] { RunGuarded(Run); });
    FWindow->addAction(action);
    FActions.append(action);
    return action;
}

void TSheetAids::CreateActions()
{
    AddAction(QStringLiteral("Entrée suivante à revoir"),
              {QKeySequence(Qt::CTRL | Qt::Key_J),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)},
              [this] { NextToReview(true); });
    AddAction(QStringLiteral("Entrée précédente à revoir"),
              {QKeySequence(Qt::CTRL | Qt::Key_K),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)},
              [this] { NextToReview(false); });
    AddAction(QStringLiteral("Fiche suivante"), {QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
              [this] { NextSheet(1); });
    AddAction(QStringLiteral("Fiche précédente"), {QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
              [this] { NextSheet(-1); });
    AddAction(QStringLiteral("Copier l'original"), {QKeySequence(Qt::CTRL | Qt::Key_B)},
              [this] { CopyReference(); });
    AddAction(QStringLiteral("Accepter la suggestion"), {QKeySequence(Qt::CTRL | Qt::Key_Space)},
              [this] { AcceptSuggestion(); });
    AddAction(QStringLiteral("Remplir les identiques"),
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
              [this] { FillIdentical(); });
    FFilterAction = AddAction(QStringLiteral("Seulement les entrées à revoir"),
                              {QKeySequence(Qt::CTRL | Qt::Key_U)}, [this] { ToggleFilter(); });
    FFilterAction->setCheckable(true);
    AddAction(QStringLiteral("Sauvegarder"), {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] {
        if (FWindow->save->isEnabled())
            FWindow->save->click();
    });
    AddAction(QStringLiteral("Ouvrir"), {QKeySequence(Qt::CTRL | Qt::Key_O)},
              [this] { FWindow->ouvrir->click(); });
    AddAction(QStringLiteral("Nouveau"), {QKeySequence(Qt::CTRL | Qt::Key_N)},
              [this] { FWindow->XiButton1->click(); });
}

QList<QAction *> TSheetAids::Actions() const
{
    return FActions;
}

QMenu *TSheetAids::NewContextMenu(QLineEdit *Editor, QWidget *Parent) const
{
    QMenu *menu = Editor ? Editor->createStandardContextMenu() : new QMenu(Parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (Editor)
        menu->addSeparator();
    for (QAction *action : FActions) {
        menu->addAction(action);
        // The window's own commands come last, apart.
        if (action == FFilterAction)
            menu->addSeparator();
    }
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

// --- Projects, sheets and rows ----------------------------------------------------------------

bool TSheetAids::HasEntries() const
{
    return FWindow->FProject && FWindow->FProject->EntryCount() > 0;
}

int TSheetAids::CurrentRow() const
{
    return FWindow->grid->currentIndex().row();
}

void TSheetAids::ProjectShown()
{
    FSuggestions.Clear();
    FProjectTally = {};
    FShownSheet = -1;
    FEditedRows.clear();
    // Counts and suggestions come from one pairing of each sheet, on the files' bytes: only
    // texts with a marker character are decoded; on a large project this is most of the cost
    // of showing it.
    const TLngProject &project = *FWindow->FProject;
    const int sheets = FWindow->Fiches->count();
    FTallies.assign(sheets, {});
    for (int sheet = 0; sheet < sheets; ++sheet) {
        const QString name = FWindow->Fiches->itemText(sheet);
        const TLngSheetPair pair(project, name);
        SetSheetTally(sheet, TLngSheetStats::Count(pair));
        FSuggestions.AddSheet(pair);
    }
    ShowTallies(-1);
}

TLngSheetStats TSheetAids::TallyFromProject(int Sheet) const
{
    return TLngSheetStats::Count(*FWindow->FProject, FWindow->Fiches->itemText(Sheet));
}

void TSheetAids::SetSheetTally(int Sheet, const TLngSheetStats &Tally)
{
    Subtract(FProjectTally, FTallies[Sheet]);
    FTallies[Sheet] = Tally;
    FProjectTally += Tally;
    ShowTallies(Sheet);
}

void TSheetAids::ShowTallies(int Sheet)
{
    QComboBox *list = FWindow->Fiches;
    if (Sheet >= 0 && Sheet < list->count()) {
        const TLngSheetStats &tally = FTallies[Sheet];
        list->setItemData(Sheet, tally.entries, EntriesRole);
        list->setItemData(Sheet, tally.translated, TranslatedRole);
        list->setItemData(Sheet, tally.problems, ProblemsRole);
    }
    list->setToolTip(FTallies.empty() && !FWindow->FProject ? QString()
                                                            : StatsSummaryFr(FProjectTally));
}

void TSheetAids::SheetLoaded()
{
    RereadLeftSheet();
    FShownSheet = FWindow->FProject ? FWindow->Fiches->currentIndex() : -1;
    FStates.clear();
    ApplyFilter();
    EditorMoved();
}

void TSheetAids::RereadLeftSheet()
{
    // The sheet just left reads back from the translation as it now stands: a cleared
    // translation is gone, entries that share a key share the last text written, and edits
    // left unsaved (a refused save) are gone. Its counts and suggestions follow the file.
    if (FShownSheet >= 0 && !FEditedRows.isEmpty() && FWindow->FProject
        && FShownSheet < int(FTallies.size())) {
        const TLngProject &project = *FWindow->FProject;
        TLngSheetStats stats;
        WalkSheet(project.FOriginal, project.FTranslation, FWindow->Fiches->itemText(FShownSheet),
                  [&](const TLngEntries &, int Entry, const QString &Reference,
                      const QString &Translation) {
                      AddEntry(stats, EntryStateOf(Reference, Translation));
                      const auto edited = FEditedRows.constFind(Entry);
                      if (edited != FEditedRows.constEnd()) {
                          FSuggestions.Remove(Reference, *edited);
                          FSuggestions.Add(Reference, Translation);
                      }
                  });
        SetSheetTally(FShownSheet, stats);
    }
    FEditedRows.clear();
}

TEntryState TSheetAids::RowState(int Row) const
{
    if (!HasEntries() || Row < 0 || Row >= FWindow->FProject->EntryCount())
        return TEntryState::Translated;
    const TSheetModel *model = FWindow->SheetModel();
    if (FStates.size() != size_t(model->rowCount()))
        FStates.assign(model->rowCount(), -1);
    qint8 &state = FStates[Row];
    if (state < 0)
        state = qint8(StateOf(Row, model->Original(Row), model->Translation(Row)));
    return TEntryState(state);
}

std::optional<LngSaveCheck::TLineProblem> TSheetAids::SaveProblem(int Row,
                                                                  const QString &Translation) const
{
    // Only a text typed here can hold what the file cannot: the others were read from it. An
    // empty text is not written at all.
    if (Translation.isEmpty() || !FEditedRows.contains(Row))
        return std::nullopt;
    const TLngProject &project = *FWindow->FProject;
    return LngEntryCheck::Problem(project.FOriginal.FEntries.Key(Row), Translation,
                                  project.FTranslation.Encoding());
}

TEntryState TSheetAids::StateOf(int Row, const QString &Reference, const QString &Translation) const
{
    if (SaveProblem(Row, Translation))
        return TEntryState::Problem;
    return EntryStateOf(Reference, Translation);
}

QString TSheetAids::RowProblems(int Row) const
{
    if (RowState(Row) != TEntryState::Problem)
        return {};
    const TSheetModel *model = FWindow->SheetModel();
    QStringList texts;
    if (const auto refused = SaveProblem(Row, model->Translation(Row)))
        texts << LngEntryCheck::ProblemTextFr(*refused, FWindow->FProject->FTranslation.Encoding());
    for (const TMarkerProblem &problem :
         CheckMarkers(model->Original(Row), model->Translation(Row)))
        texts << MarkerProblemTextFr(problem);
    return texts.join(QLatin1Char('\n'));
}

QString TSheetAids::Suggestion(int Row) const
{
    if (RowState(Row) != TEntryState::Untranslated || !HasEntries())
        return {};
    return FSuggestions.Best(FWindow->SheetModel()->Original(Row));
}

void TSheetAids::TranslationChanged(int Row, const QString &Before)
{
    if (!HasEntries() || Row >= FWindow->FProject->EntryCount())
        return;
    const TSheetModel *model = FWindow->SheetModel();
    const QString reference = model->Original(Row);
    const QString now = model->Translation(Row);
    if (FStates.size() != size_t(model->rowCount()))
        FStates.assign(model->rowCount(), -1);
    const TEntryState before = FStates[Row] >= 0 ? TEntryState(FStates[Row])
                                                 : StateOf(Row, reference, Before);
    FEditedRows.insert(Row, now);
    const TEntryState after = StateOf(Row, reference, now);
    FStates[Row] = qint8(after);
    FSuggestions.Remove(reference, Before);
    FSuggestions.Add(reference, now);
    if (FShownSheet >= 0 && FShownSheet < int(FTallies.size()) && before != after) {
        TLngSheetStats tally = FTallies[FShownSheet];
        RemoveEntry(tally, before);
        AddEntry(tally, after);
        SetSheetTally(FShownSheet, tally);
    }
    if (FStyledEditor && Row == CurrentRow())
        StyleEditor(FStyledEditor, Row);
}

void TSheetAids::EncodingChanged()
{
    // Only typed rows can change their state: the others were read from the file.
    if (!HasEntries() || FShownSheet < 0 || FShownSheet >= int(FTallies.size()))
        return;
    const TSheetModel *model = FWindow->SheetModel();
    TLngSheetStats tally = FTallies[FShownSheet];
    for (auto row = FEditedRows.cbegin(); row != FEditedRows.cend(); ++row) {
        const int r = row.key();
        if (r >= int(FStates.size()) || FStates[r] < 0)
            continue;
        const TEntryState after = StateOf(r, model->Original(r), model->Translation(r));
        RemoveEntry(tally, TEntryState(FStates[r]));
        AddEntry(tally, after);
        FStates[r] = qint8(after);
    }
    SetSheetTally(FShownSheet, tally);
    FWindow->grid->viewport()->update();
    if (FStyledEditor)
        StyleEditor(FStyledEditor, CurrentRow());
}

void TSheetAids::EditorMoved()
{
    QLineEdit *editor = FWindow->grid->Editor();
    if (!editor)
        return;
    if (editor != FStyledEditor)
        editor->installEventFilter(this);
    FStyledEditor = editor;
    StyleEditor(editor, CurrentRow());
}

void TSheetAids::StyleEditor(QLineEdit *Editor, int Row) const
{
    // The editor covers its cell: it carries the row's problems and suggestion itself, and
    // while it takes the keys, a light shade of the row's tint.
    FWindow->grid->SetFocusedEditorColour(TAidDelegate::EditingTintOf(RowState(Row)));
    Editor->setToolTip(RowProblems(Row));
    Editor->setPlaceholderText(Suggestion(Row));
}

// --- Going to the next entry that needs work --------------------------------------------------

int TSheetAids::FindToReview(int From, bool Forward) const
{
    if (!HasEntries())
        return -1;
    const int count = FWindow->FProject->EntryCount();
    for (int row = From; row >= 0 && row < count; row += Forward ? 1 : -1) {
        if (RowState(row) != TEntryState::Translated)
            return row;
    }
    return -1;
}

void TSheetAids::SelectRow(int Row)
{
    TSheetGrid *grid = FWindow->grid;
    grid->setRowHidden(Row, false);
    grid->SelectTranslation(Row);
    grid->scrollTo(grid->currentIndex());
}

bool TSheetAids::ChooseSheet(int Sheet)
{
    // As a choice in the list: the list shows it, then reports it chosen (FichesChange saves
    // the sheet being left first; should that fail, the grid keeps it).
    QComboBox *list = FWindow->Fiches;
    list->setCurrentIndex(Sheet);
    emit list->activated(Sheet);
    return FShownSheet == Sheet;
}

void TSheetAids::NextToReview(bool Forward)
{
    if (FWindow->FProject) {
        const int step = Forward ? 1 : -1;
        const int found = FindToReview(CurrentRow() + step, Forward);
        if (found >= 0) {
            SelectRow(found);
            return;
        }
        const int sheets = int(FTallies.size());
        int sheet = FShownSheet >= 0 ? FShownSheet : FWindow->Fiches->currentIndex();
        for (sheet += step; sheet >= 0 && sheet < sheets; sheet += step) {
            if (ToReview(FTallies[sheet]) == 0)
                continue;
            if (!ChooseSheet(sheet))
                return;
            const int row =
                FindToReview(Forward ? 0 : FWindow->FProject->EntryCount() - 1, Forward);
            if (row >= 0) {
                SelectRow(row);
                return;
            }
        }
    }
    Note(Forward ? QStringLiteral("Plus rien à traduire ni à vérifier après cette entrée.")
                 : QStringLiteral("Plus rien à traduire ni à vérifier avant cette entrée."));
}

void TSheetAids::NextSheet(int Step)
{
    const int sheet = FWindow->Fiches->currentIndex() + Step;
    if (sheet >= 0 && sheet < FWindow->Fiches->count())
        ChooseSheet(sheet);
}

void TSheetAids::Note(const QString &Text)
{
    // A brief word beside the grid, like a tooltip: it asks nothing and goes by itself.
    FLastNote = Text;
    TSheetGrid *grid = FWindow->grid;
    QRect cell = grid->visualRect(grid->currentIndex());
    if (!cell.isValid())
        cell = QRect(QPoint(0, 0), QSize(1, 1));
    QToolTip::showText(grid->viewport()->mapToGlobal(cell.bottomLeft()), Text, grid, QRect(),
                       4000);
}

// --- Typing for the translator ----------------------------------------------------------------

void TSheetAids::TypeIntoEditor(const QString &Text)
{
    QLineEdit *editor = FWindow->grid->Editor();
    if (!editor)
        return;
    if (editor->text() == Text) {
        // Typing the same text again still counts as an edit.
        emit FWindow->grid->setEditText(1, CurrentRow(), Text);
        return;
    }
    // As typed over a selection, so that Ctrl+Z takes it back.
    editor->selectAll();
    editor->insert(Text);
}

void TSheetAids::CopyReference()
{
    if (HasEntries())
        TypeIntoEditor(FWindow->SheetModel()->Original(CurrentRow()));
}

void TSheetAids::AcceptSuggestion()
{
    const QString suggestion = Suggestion(CurrentRow());
    if (!suggestion.isEmpty())
        TypeIntoEditor(suggestion);
}

void TSheetAids::FillIdentical()
{
    if (!FWindow->FProject)
        return;
    TLngProject &project = *FWindow->FProject;
    TSheetModel *model = FWindow->SheetModel();

    // The plan first, from the translations as they stand, so that what is filled does not
    // change what the rest is filled with.
    struct TRowFill { int Row; QString Text; };
    struct TEntryFill { int Sheet; QString Key; QString Reference; QString Text; };
    QList<TRowFill> rows;
    QList<TEntryFill> entries;
    const int shownRows = HasEntries() ? project.EntryCount() : 0;
    for (int row = 0; row < shownRows; ++row) {
        const QString suggestion = Suggestion(row);
        if (!suggestion.isEmpty())
            rows.append({row, suggestion});
    }
    for (int sheet = 0; sheet < int(FTallies.size()); ++sheet) {
        const QString name = FWindow->Fiches->itemText(sheet);
        // The shown sheet (under any spelling of its name) is the grid's to fill.
        if (sheet == FShownSheet || FTallies[sheet].untranslated == 0
            || TLngEntries::SameKey(name, project.FSheet))
            continue;
        WalkSheet(project.FOriginal, project.FTranslation, name,
                  [&](const TLngEntries &Lines, int Entry, const QString &Reference,
                      const QString &Translation) {
                      if (!IsUntranslated(Translation))
                          return;
                      const QString best = FSuggestions.Best(Reference);
                      if (best.isEmpty())
                          return;
                      // A text this file cannot carry (typed in the grid, not saved yet) would
                      // make every later save fail: it is not spread into other sheets.
                      try {
                          project.FTranslation.CheckValue(name, Lines.Key(Entry), best);
                      } catch (const EFileError &) {
                          return;
                      }
                      entries.append({sheet, Lines.Key(Entry), Reference, best});
                  });
    }
    const int count = int(rows.size() + entries.size());
    if (count == 0) {
        Note(QStringLiteral("Aucune entrée non traduite n'a de texte original déjà traduit."));
        return;
    }
    if (!FAskFill(count))
        return;

    // Nothing of the shown sheet may change under rows the grid has not read yet.
    model->FetchAll();
    QList<int> touched;
    for (const TEntryFill &fill : std::as_const(entries)) {
        project.FTranslation.WriteValue(FWindow->Fiches->itemText(fill.Sheet), fill.Key,
                                        fill.Text);
        FSuggestions.Add(fill.Reference, fill.Text);
        if (touched.isEmpty() || touched.last() != fill.Sheet)
            touched.append(fill.Sheet);
    }
    for (int sheet : std::as_const(touched))
        SetSheetTally(sheet, TallyFromProject(sheet));
    // The shown sheet as typing would fill it: each row reports its new text, which marks the
    // sheet modified, so that the next save writes the other sheets too.
    for (const TRowFill &fill : std::as_const(rows)) {
        model->setData(model->index(fill.Row, 1), fill.Text);
        emit FWindow->grid->setEditText(1, fill.Row, fill.Text);
    }
    if (rows.isEmpty())
        emit FWindow->grid->setEditText(1, CurrentRow(), model->Translation(CurrentRow()));
}

// --- Showing only what needs work -------------------------------------------------------------

void TSheetAids::ToggleFilter()
{
    FFilterOn = !FFilterOn;
    FFilterAction->setChecked(FFilterOn);
    ApplyFilter();
    if (FFilterOn && HasEntries() && FindToReview(0, true) < 0)
        Note(QStringLiteral("Rien à traduire ni à vérifier dans cette fiche."));
}

void TSheetAids::ApplyFilter()
{
    TSheetGrid *grid = FWindow->grid;
    FWindow->SheetModel()->SetTitleNote(FFilterOn ? QStringLiteral(" (filtre : à revoir)")
                                                  : QString());
    const bool filtering = FFilterOn && HasEntries();
    // A reset shows every row again; without the filter a loaded sheet costs nothing here.
    if (!filtering && !FRowsHidden)
        return;
    // The selection goes to the first row left shown before its own row hides: a hidden
    // editor would hand the focus to another control.
    if (filtering && RowState(CurrentRow()) == TEntryState::Translated) {
        const int first = FindToReview(0, true);
        if (first >= 0)
            SelectRow(first);
    }
    const QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == grid || grid->isAncestorOf(focus));
    const int count = FWindow->SheetModel()->rowCount();
    for (int row = 0; row < count; ++row) {
        const bool hide = filtering && RowState(row) == TEntryState::Translated;
        if (grid->isRowHidden(row) != hide)
            grid->setRowHidden(row, hide);
    }
    FRowsHidden = filtering;
    focus = QApplication::focusWidget();
    if (focusInside && !(focus && (focus == grid || grid->isAncestorOf(focus))))
        grid->setFocus(Qt::OtherFocusReason);
}
