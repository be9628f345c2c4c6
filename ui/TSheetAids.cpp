// The aids' construction, their hooks, the row states and the tallies of the sheets.
#include "TSheetAids.h"

#include "AidTints.h"
#include "BusyWork.h"
#include "FrenchNumber.h"
#include "LngEntryCheck.h"
#include "LngMarkers.h"
#include "SheetHost.h"
#include "TAidDelegate.h"
#include "TListChoiceWatch.h"
#include "TLngSheetPair.h"
#include "TLngSheetPass.h"
#include "TLngSheetStats.h"
#include "TSheetGrid.h"
#include "TSheetListDelegate.h"
#include "TSheetModel.h"
#include "UProject.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>
#include <climits>

TSheetAids::TSheetAids(TSheetHost &Host) : QObject(Host.HostWidget()), FHost(Host)
{
    FAskFill = [this](int Count) {
        const QString text = Count == 1
            ? QStringLiteral("Remplir 1 entrée non traduite avec la traduction déjà donnée "
                             "au même texte original ?")
            : QStringLiteral("Remplir %1 entrées non traduites avec la traduction la plus "
                             "fréquente du même texte original ?")
                  .arg(FrenchNumber(Count));
        return QMessageBox::question(FHost.HostWidget(), QStringLiteral("Remplir les identiques"),
                                     text)
            == QMessageBox::Yes;
    };
    CreateActions();

    TSheetGrid *grid = FHost.Grid();
    TSheetModel *model = FHost.SheetModel();
    // Once the aids are gone (the window closing), cells are drawn plain.
    const QPointer<TSheetAids> aids(this);
    grid->setItemDelegate(new TAidDelegate(
        [aids](int Row) { return aids ? aids->RowState(Row) : TEntryState::Translated; },
        [aids](int Row) { return aids ? aids->RowProblems(Row) : QString(); }, grid));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &Pos) {
        NewContextMenu(nullptr, grid)->popup(grid->viewport()->mapToGlobal(Pos));
    });
    connect(model, &TSheetModel::translationChanged, this, &TSheetAids::TranslationChanged);
    // A reset brings other rows: their states are worked out anew. The grid would keep the
    // rows hidden by number, and the new sheet's first row with its cell editor among them.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        FStates.clear();
        if (FRowsHidden)
            FHost.Grid()->SetRowsHidden({});
        FRowsHidden = false;
    });
    // A list emptied (no project shown any more) takes the counts with it.
    connect(FHost.SheetList()->model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        if (FHost.SheetList()->count() > 0)
            return;
        FTallies.clear();
        FSheetStates.clear();
        FSheetRepeats.clear();
        FRepeatsKnown = false;
        FProjectTally = {};
        FShownSheet = -1;
        ShowTallies(-1);
    });
    // A sheet chosen in the dropped-down list: the keys go to its cell (the window's handler,
    // connected first, has shown it).
    new TListChoiceWatch(FHost.SheetList(), [this] {
        if (FHost.Project())
            FocusCell();
    });
    // The grid moves its cell editor first (its own slot was connected before this one).
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSheetAids::EditorMoved);
    EditorMoved();
}

TSheetAids::~TSheetAids() = default;

// --- Projects, sheets and rows ----------------------------------------------------------------

bool TSheetAids::HasEntries() const
{
    return FHost.Project() && FHost.Project()->EntryCount() > 0;
}

int TSheetAids::CurrentRow() const
{
    return FHost.Grid()->currentIndex().row();
}

QStringList TSheetAids::SheetNames() const
{
    const QComboBox *list = FHost.SheetList();
    QStringList names;
    names.reserve(list->count());
    for (int sheet = 0; sheet < list->count(); ++sheet)
        names.append(list->itemText(sheet));
    return names;
}

void TSheetAids::ProjectShown()
{
    FSuggestions.Clear();
    FProjectTally = {};
    FShownSheet = -1;
    FEditedRows.clear();
    // Counts and suggestions come from one pairing of each sheet, on the files' bytes: only
    // texts with a marker character are decoded; on a large project this is most of the cost
    // of showing it, made on a thread of its own while the window stays drawn.
    const TLngProject &project = *FHost.Project();
    const QStringList names = SheetNames();
    std::vector<TLngSheetStats> tallies(names.size());
    std::vector<std::vector<qint8>> states(names.size());
    std::vector<std::vector<qint32>> repeats(names.size());
    // The window's drawing meanwhile asks nothing of the suggestions (only commands do).
    TLngSuggestions &suggestions = FSuggestions;
    // The grid reads nothing from the project meanwhile.
    FHost.SheetModel()->FetchAll();
    // The counts of two sheets may be made at once on two threads, each into its own slot; the
    // suggestions take the sheets in their order.
    TBusyWork::Run(FHost.HostWidget(), QStringLiteral("Décompte des fiches…"), [&] {
        TLngSheetPass::Run(
            project.FOriginal, project.FTranslation, names,
            [&](qsizetype sheet, const TLngSheetPair &pair) {
                tallies[size_t(sheet)] = TLngSheetStats::Count(pair, states[size_t(sheet)],
                                                         repeats[size_t(sheet)]);
            },
            [&](qsizetype sheet, const TLngSheetPair &pair) {
                suggestions.AddSheet(pair, states[size_t(sheet)]);
            });
    });
    FSheetStates = std::move(states);
    FSheetRepeats = std::move(repeats);
    FRepeatsKnown = FSheetRepeats.size() == size_t(names.size());
    FTallies = std::move(tallies);
    // The list's items take their counts in one pass; its tooltip the project's once.
    for (size_t sheet = 0; sheet < FTallies.size(); ++sheet) {
        FProjectTally += FTallies[sheet];
        showItemTally(int(sheet));
    }
    ShowTallies(-1);
}

void TSheetAids::showItemTally(int Sheet)
{
    QComboBox *list = FHost.SheetList();
    if (Sheet < 0 || Sheet >= list->count() || size_t(Sheet) >= FTallies.size())
        return;
    const TLngSheetStats &tally = FTallies[size_t(Sheet)];
    QAbstractItemModel *items = list->model();
    // One change of the item for its three counts.
    items->setItemData(items->index(Sheet, list->modelColumn()),
                       {{TSheetListDelegate::EntriesRole, tally.entries},
                        {TSheetListDelegate::TranslatedRole, tally.translated},
                        {TSheetListDelegate::ProblemsRole, tally.problems}});
}

bool TSheetAids::Counted(int Sheet, int Entry) const
{
    if (Sheet < 0 || size_t(Sheet) >= FSheetRepeats.size())
        return true;
    const std::vector<qint32> &repeats = FSheetRepeats[size_t(Sheet)];
    return !std::binary_search(repeats.begin(), repeats.end(), qint32(Entry));
}

void TSheetAids::SetSheetTally(int Sheet, const TLngSheetStats &Tally)
{
    Subtract(FProjectTally, FTallies[Sheet]);
    FTallies[Sheet] = Tally;
    FProjectTally += Tally;
    ShowTallies(Sheet);
}

void TSheetAids::SetSheetTallies(const std::vector<std::pair<int, TLngSheetStats>> &Tallies)
{
    // Each sheet's item takes its counts, the list's tooltip the project's once (a fill touches
    // thousands of sheets).
    for (const auto &[sheet, tally] : Tallies) {
        if (sheet < 0 || size_t(sheet) >= FTallies.size())
            continue;
        Subtract(FProjectTally, FTallies[size_t(sheet)]);
        FTallies[size_t(sheet)] = tally;
        FProjectTally += tally;
        showItemTally(sheet);
    }
    ShowTallies(-1);
}

void TSheetAids::ShowTallies(int Sheet)
{
    QComboBox *list = FHost.SheetList();
    showItemTally(Sheet);
    list->setToolTip(FTallies.empty() && !FHost.Project() ? QString()
                                                          : StatsSummaryFr(FProjectTally));
    // Every row's problems column has room for the most any sheet can have.
    if (auto *rows = qobject_cast<TSheetListDelegate *>(list->itemDelegate()))
        rows->SetLargestProblems(int(qMin<qint64>(FProjectTally.problems, INT_MAX)));
}

void TSheetAids::SheetLoaded()
{
    RereadLeftSheet();
    FShownSheet = FHost.Project() ? FHost.SheetList()->currentIndex() : -1;
    FStates.clear();
    // The rows' states as the counts found them.
    if (FShownSheet >= 0 && size_t(FShownSheet) < FSheetStates.size() && HasEntries()
        && FSheetStates[size_t(FShownSheet)].size() == size_t(FHost.SheetModel()->rowCount()))
        FStates = FSheetStates[size_t(FShownSheet)];
    ApplyFilter();
    EditorMoved();
    FFreshSheet = true;
}

void TSheetAids::RereadLeftSheet()
{
    // The sheet just left reads back from the translation as it now stands: a cleared
    // translation is gone, entries that share a key share the last text written, and edits
    // left unsaved (a refused save) are gone. Its counts and suggestions follow the file.
    if (FShownSheet >= 0 && !FEditedRows.isEmpty() && FHost.Project()
        && FShownSheet < int(FTallies.size())) {
        const TLngSheetPair pair(*FHost.Project(), FHost.SheetList()->itemText(FShownSheet));
        // In the sheet's order, as the suggestions first met its entries.
        QList<int> entries = FEditedRows.keys();
        std::sort(entries.begin(), entries.end());
        for (int entry : std::as_const(entries)) {
            if (entry >= pair.Count())
                continue;
            const QString reference = pair.Original(entry);
            FSuggestions.Remove(reference, FEditedRows.value(entry));
            FSuggestions.Add(reference, pair.Translation(entry));
        }
        if (FSheetRepeats.size() < FSheetStates.size())
            FSheetRepeats.resize(FSheetStates.size());
        SetSheetTally(FShownSheet, TLngSheetStats::Count(pair, FSheetStates[size_t(FShownSheet)],
                                                   FSheetRepeats[size_t(FShownSheet)]));
    }
    FEditedRows.clear();
}

TEntryState TSheetAids::RowState(int Row) const
{
    if (!HasEntries() || Row < 0 || Row >= FHost.Project()->EntryCount())
        return TEntryState::Translated;
    const TSheetModel *model = FHost.SheetModel();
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
    const TLngProject &project = *FHost.Project();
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
    const TSheetModel *model = FHost.SheetModel();
    QStringList texts;
    if (const auto refused = SaveProblem(Row, model->Translation(Row)))
        texts << LngEntryCheck::ProblemTextFr(*refused, FHost.Project()->FTranslation.Encoding());
    for (const TMarkerProblem &problem :
         CheckMarkers(model->Original(Row), model->Translation(Row)))
        texts << MarkerProblemTextFr(problem);
    return texts.join(QLatin1Char('\n'));
}

QString TSheetAids::Suggestion(int Row) const
{
    if (RowState(Row) != TEntryState::Untranslated || !HasEntries())
        return {};
    return FSuggestions.Best(FHost.SheetModel()->Original(Row));
}

void TSheetAids::TranslationChanged(int Row, const QString &Before)
{
    if (!HasEntries() || Row >= FHost.Project()->EntryCount())
        return;
    const TSheetModel *model = FHost.SheetModel();
    const QString reference = model->Original(Row);
    const QString now = model->Translation(Row);
    if (FStates.size() != size_t(model->rowCount()))
        FStates.assign(model->rowCount(), -1);
    const TEntryState before = FStates[Row] >= 0 ? TEntryState(FStates[Row])
                                                 : StateOf(Row, reference, Before);
    FEditedRows.insert(Row, now);
    FFreshSheet = false;
    const TEntryState after = StateOf(Row, reference, now);
    FStates[Row] = qint8(after);
    FSuggestions.Remove(reference, Before);
    FSuggestions.Add(reference, now);
    if (FShownSheet >= 0 && FShownSheet < int(FTallies.size()) && before != after
        && Counted(FShownSheet, Row)) {
        TLngSheetStats tally = FTallies[FShownSheet];
        RemoveEntry(tally, before);
        AddEntry(tally, after);
        SetSheetTally(FShownSheet, tally);
    }
    if (FStyledEditor && Row == CurrentRow())
        StyleEditor(FStyledEditor, Row);
}

void TSheetAids::SheetWritten(int Sheet)
{
    if (!FHost.Project() || Sheet < 0 || Sheet >= int(FTallies.size()))
        return;
    SetSheetTally(Sheet, CountWritten(Sheet, FHost.SheetList()->itemText(Sheet)));
}

TLngSheetStats TSheetAids::CountWritten(int Sheet, const QString &Name)
{
    if (!FHost.Project() || Sheet < 0 || Sheet >= int(FTallies.size()))
        return {};
    // Its entries' kept states follow too, which a filter on that sheet starts from.
    if (FSheetStates.size() < FTallies.size())
        FSheetStates.resize(FTallies.size());
    if (FSheetRepeats.size() < FTallies.size())
        FSheetRepeats.resize(FTallies.size());
    const TLngSheetPair pair(*FHost.Project(), Name);
    return TLngSheetStats::Count(pair, FSheetStates[size_t(Sheet)], FSheetRepeats[size_t(Sheet)]);
}

void TSheetAids::ShowWritten(const std::vector<std::pair<int, TLngSheetStats>> &Tallies)
{
    if (FHost.Project())
        SetSheetTallies(Tallies);
}

void TSheetAids::SuggestionChanged(const QString &Reference, const QString &Before,
                                   const QString &After)
{
    FSuggestions.Remove(Reference, Before);
    FSuggestions.Add(Reference, After);
}

void TSheetAids::EncodingChanged()
{
    // Only typed rows can change their state: the others were read from the file.
    if (!HasEntries() || FShownSheet < 0 || FShownSheet >= int(FTallies.size()))
        return;
    const TSheetModel *model = FHost.SheetModel();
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
    FHost.Grid()->viewport()->update();
    if (FStyledEditor)
        StyleEditor(FStyledEditor, CurrentRow());
}

void TSheetAids::EditorMoved()
{
    FFreshSheet = false;
    QLineEdit *editor = FHost.Grid()->Editor();
    if (!editor)
        return;
    if (editor != FStyledEditor)
        editor->installEventFilter(this);
    FStyledEditor = editor;
    StyleEditor(editor, CurrentRow());
}

void TSheetAids::StyleEditor(QLineEdit *Editor, int Row) const
{
    // The editor covers its cell: it carries the row's problems and suggestion itself, the
    // row's tint without the focus, and a light shade of it while it takes the keys.
    const TEntryState state = RowState(Row);
    FHost.Grid()->SetFocusedEditorColour(AidTints::EditingTintOf(state));
    FHost.Grid()->SetRestingEditorColour(AidTints::TintOf(state));
    Editor->setToolTip(RowProblems(Row));
    // A suggestion is set apart from a translation: in italics, after the key that takes it.
    const QString suggestion = Suggestion(Row);
    Editor->setPlaceholderText(suggestion.isEmpty() ? QString() : SuggestionText(suggestion));
    QFont font = Editor->font();
    const bool italic = !suggestion.isEmpty() && Editor->text().isEmpty();
    if (font.italic() != italic) {
        font.setItalic(italic);
        Editor->setFont(font);
    }
}

QString TSheetAids::SuggestionText(const QString &Suggestion)
{
    return QStringLiteral("Ctrl+Espace : ") + Suggestion;
}
