/*
 * Drives the find dialog against the project the host shows. Shortcuts and buttons open it, step
 * through matches, replace one or all, or go to a sheet, and each handler runs through RunGuarded.
 * Each action builds a TLngProjectFind from the dialog's settings and the grid's rows;
 * replacements go into the grid's model for the shown sheet and into the translation document for
 * the others, then stepApplied and changesApplied are emitted. Counting the matches of every sheet
 * runs in slices on a zero-interval timer. FKey and FProject tell when the search has changed and
 * must be counted again, and FCurrent is the match shown, from which the next search starts.
 */
#include "TFindReplace.h"

#include "DialogPlace.h"
#include "ErrorReport.h"
#include "Question.h"
#include "SheetHost.h"
#include "TFindDialog.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "UProject.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {

// How long one slice of counting may hold the window, in milliseconds.
constexpr int CountSliceMs = 15;
// The refused replacements a message names; the rest are only counted.
constexpr int NamedRefusals = 3;

QString Number(qint64 N)
{
    // Digits are grouped the French way, as the rest of the status text is French.
    return QLocale(QLocale::French, QLocale::France).toString(N);
}

// « 1 résultat », « 12 résultats ».
QString Counted(qint64 N, const QString &Word)
{
    // Only counts above one take the plural: "0 résultat", "1 résultat", "2 résultats".
    return Number(N) + u' ' + Word + (N > 1 ? QStringLiteral("s") : QString());
}

} // namespace

TFindReplace::TFindReplace(TSheetHost &Host) : FHost(Host)
{
    FCountTimer = new QTimer(this);
    // With interval 0 a slice runs each time the event loop has handled the events waiting, so the
    // window keeps drawing and taking keys between slices.
    FCountTimer->setInterval(0);
    connect(FCountTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { CountSlice(); }); });
    CreateActions();
}

TFindReplace::~TFindReplace()
{
    delete FDialog;
}

void TFindReplace::CreateActions()
{
    QWidget *window = FHost.HostWidget();
    auto add = [&](const QString &Text, const QKeySequence &Key, std::function<void()> Run) {
        auto *action = new QAction(Text, window);
        action->setShortcut(Key);
        // Window shortcuts work wherever the focus is in the window; FActions keeps the actions so
        // the dialog can take them too.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [Run] { RunGuarded(Run); });
        window->addAction(action);
        FActions.append(action);
    };
    add(QStringLiteral("Rechercher…"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { ShowFind(); });
    add(QStringLiteral("Résultat suivant"), QKeySequence(Qt::Key_F3), [this] { FindNext(true); });
    add(QStringLiteral("Résultat précédent"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
        [this] { FindNext(false); });
    add(QStringLiteral("Remplacer…"), QKeySequence(Qt::CTRL | Qt::Key_H), [this] { ShowReplace(); });
    add(QStringLiteral("Aller à la fiche…"), QKeySequence(Qt::CTRL | Qt::Key_G),
        [this] { ShowGoToSheet(); });
}

void TFindReplace::ShowDialog(bool Replacing)
{
    // The dialog is made on first use and then kept, so its connections and first placement happen
    // only once.
    if (!FDialog) {
        FDialog = new TFindDialog(FHost.HostWidget());
        auto guarded = [this](std::function<void()> Run) { return [Run] { RunGuarded(Run); }; };
        connect(FDialog->Next, &QPushButton::clicked, this, guarded([this] { FindNext(true); }));
        connect(FDialog->Previous, &QPushButton::clicked, this, guarded([this] { FindNext(false); }));
        connect(FDialog->Replace, &QPushButton::clicked, this, guarded([this] { ReplaceOne(); }));
        connect(FDialog->ReplaceAll, &QPushButton::clicked, this, guarded([this] { ReplaceAll(); }));
        connect(FDialog, &TFindDialog::findNextAsked, this, guarded([this] { FindNext(true); }));
        connect(FDialog, &TFindDialog::goToSheetAsked, this, guarded([this] { GoToSheet(); }));
        connect(FDialog->SheetText, &QLineEdit::textChanged, this, guarded([this] { FilterSheets(); }));
        // The shortcuts work in the dialog as in the window (Ctrl+H there turns to replacing).
        FDialog->addActions(FActions);
        // First shown beside the window, clear of the cell being typed in; where the
        // translator moves it afterwards, it stays.
        const QWidget *window = FHost.HostWidget()->window();
        if (const QScreen *screen = window->screen()) {
            const TSheetGrid *grid = FHost.Grid();
            const QRect cell = grid->visualRect(grid->currentIndex());
            // The current cell's rectangle in screen coordinates, or an empty rectangle when the
            // grid has no current cell.
            const QRect keep = cell.isValid()
                ? QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size())
                : QRect();
            FDialog->move(DialogPlace::Beside(window->frameGeometry(), FDialog->frameSize(),
                                              screen->availableGeometry(), keep));
        }
    }
    // The mode is set on every showing, so Ctrl+F after Ctrl+H hides the replace row again.
    FDialog->SetReplacing(Replacing);
    // The sheets of the project shown now.
    FilterSheets();
    FDialog->show();
    FDialog->raise();
    FDialog->activateWindow();
}

void TFindReplace::ShowFind()
{
    ShowDialog(false);
    FDialog->FindText->setFocus(Qt::ShortcutFocusReason);
    FDialog->FindText->lineEdit()->selectAll();
}

void TFindReplace::ShowReplace()
{
    ShowDialog(true);
    FDialog->FindText->setFocus(Qt::ShortcutFocusReason);
    FDialog->FindText->lineEdit()->selectAll();
}

void TFindReplace::ShowGoToSheet()
{
    // The mode already shown is kept; the first showing is the plain search.
    ShowDialog(FDialog && FDialog->Replacing());
    FDialog->SheetText->setFocus(Qt::ShortcutFocusReason);
    FDialog->SheetText->selectAll();
}

QStringList TFindReplace::SheetNames() const
{
    QStringList names;
    const QComboBox *list = FHost.SheetList();
    names.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        names.append(list->itemText(i));
    return names;
}

int TFindReplace::ShownSheet() const
{
    return FHost.SheetList()->currentIndex();
}

int TFindReplace::CurrentRow() const
{
    // With no current cell, row() is -1 and the search starts at row 0.
    return qMax(FHost.Grid()->currentIndex().row(), 0);
}

TLngShownRows TFindReplace::ShownRows() const
{
    TLngShownRows shown;
    const TLngProject *project = FHost.Project();
    TSheetModel *model = FHost.SheetModel();
    shown.Sheet = ShownSheet();
    // Only the rows both the project and the model hold are searched; with no project, none.
    shown.Count = project ? qMin(project->EntryCount(), model->rowCount()) : 0;
    // Original and translation come from the grid's model, so typing not yet saved is searched;
    // keys come from the project's original entries.
    shown.Text = [project, model](int Row, TLngFindField Field) {
        switch (Field) {
        case TLngFindField::Original:
            return model->Original(Row);
        case TLngFindField::Translation:
            return model->Translation(Row);
        case TLngFindField::Key:
            break;
        }
        return project->FOriginal.FEntries.Key(Row);
    };
    return shown;
}

TLngProjectFind TFindReplace::MakeFind(const TLngFindWhere &Where) const
{
    return TLngProjectFind(*FHost.Project(), SheetNames(),
                           TLngFindPattern(FDialog->Pattern(), FDialog->Options()), Where, ShownRows());
}

QString TFindReplace::SearchKey() const
{
    const TLngFindOptions o = FDialog->Options();
    const TLngFindWhere w = FDialog->Where();
    const TLngProject *project = FHost.Project();
    // The options, fields, project file name and pattern in one string; a change in any of them
    // gives another key, and FindNext then counts again.
    return QStringLiteral("%1%2%3|%4%5%6|%7|%8")
        .arg(o.MatchCase).arg(o.WholeWord).arg(o.IgnoreAccents)
        .arg(w.Original).arg(w.Translation).arg(w.Key)
        .arg(project ? project->FFileName : QString(), FDialog->Pattern());
}

void TFindReplace::Restart()
{
    FKey = SearchKey();
    FProject = FHost.Project();
    // -1 marks a sheet not counted yet; counting starts from sheet 0 in the next slices.
    FCounts.assign(size_t(FHost.SheetList()->count()), -1);
    FCounted = 0;
    FCountTimer->start();
}

bool TFindReplace::Counting() const
{
    return FCountTimer->isActive();
}

void TFindReplace::CountSlice()
{
    // Counting stops when the dialog is gone, no project or another project is shown, or the
    // number of sheets changed; FindNext starts it again when it is needed.
    if (!FDialog || !FHost.Project() || FHost.Project() != FProject
        || FCounts.size() != size_t(FHost.SheetList()->count())) {
        FCountTimer->stop();
        return;
    }
    const TLngProjectFind find = MakeFind(FDialog->Where());
    QElapsedTimer clock;
    clock.start();
    // Sheets are counted in order until 15 ms have passed, checked before each one; a slice counts
    // at least one sheet, and a long sheet may run past the limit.
    while (FCounted < int(FCounts.size()) && clock.elapsed() < CountSliceMs) {
        FCounts[size_t(FCounted)] = find.CountSheet(FCounted);
        ++FCounted;
    }
    if (FCounted == int(FCounts.size())) {
        FCountTimer->stop();
        // Once every sheet is counted, the status is drawn again with the last note so the totals
        // appear.
        ShowState(FNote);
    }
}

void TFindReplace::ShowState(const QString &Note)
{
    // The note is kept so CountSlice can draw it again when counting ends.
    FNote = Note;
    if (!FDialog)
        return;
    QString text = Note;
    if (FCurrent && FHost.Project()) {
        if (!text.isEmpty())
            text += u'\n';
        const TLngFindSpot spot = *FCurrent;
        // While counting goes on, only the sheet of the match is named.
        if (Counting() || FCounted < int(FCounts.size())) {
            text += QStringLiteral("Résultat dans la fiche « %1 » ; comptage des résultats…")
                        .arg(FHost.SheetList()->itemText(spot.Sheet));
        } else {
            // The shown sheet may have been typed into since it was counted.
            const TLngProjectFind find = MakeFind(FDialog->Where());
            const int shown = ShownSheet();
            if (shown >= 0 && size_t(shown) < FCounts.size())
                FCounts[size_t(shown)] = find.CountSheet(shown);
            qint64 total = 0;
            qint64 before = 0;
            int sheets = 0;
            for (size_t i = 0; i < FCounts.size(); ++i) {
                total += FCounts[i];
                sheets += FCounts[i] > 0;
                if (int(i) < spot.Sheet)
                    before += FCounts[i];
            }
            // The ordinal counts the matches of the sheets before, then those before the spot in
            // its own sheet, plus one: with counts 4, 0 and 7, and 2 matches before the spot in
            // the third sheet, this gives 4 + 0 + 2 + 1 = 7, shown as « Résultat 7 sur 11 : 11
            // résultats dans 2 fiches ».
            const qint64 ordinal = before + find.CountBefore(spot) + 1;
            text += QStringLiteral("Résultat %1 sur %2 : %3 dans %4")
                        .arg(Number(ordinal), Number(total), Counted(total, QStringLiteral("résultat")),
                             Counted(sheets, QStringLiteral("fiche")));
        }
    }
    FDialog->SetStatus(text);
}

TFindDialog *TFindReplace::Dialog() const
{
    return FDialog;
}

QString TFindReplace::Status() const
{
    return FDialog ? FDialog->Status() : QString();
}

void TFindReplace::FindNext(bool Forward)
{
    // Without a dialog or a pattern, F3 opens the search instead of searching.
    if (!FDialog || FDialog->Pattern().isEmpty()) {
        ShowFind();
        return;
    }
    if (!FHost.Project())
        return;
    FDialog->Remember(FDialog->Pattern());
    // Another search, or another project: counted again, from the selected entry.
    if (FProject != FHost.Project() || FKey != SearchKey()
        || FCounts.size() != size_t(FHost.SheetList()->count())) {
        FCurrent.reset();
        Restart();
    }

    // The search starts at the selected row of the shown sheet; when the selection is still on the
    // match shown last, it starts from that match, so the match after it is found.
    TLngFindSpot from{ShownSheet(), CurrentRow(), TLngFindField::Original, -1, 0};
    if (FCurrent && FCurrent->Sheet == from.Sheet && FCurrent->Row == from.Row)
        from = *FCurrent;
    bool wrapped = false;
    const std::optional<TLngFindSpot> spot = MakeFind(FDialog->Where()).Next(from, Forward, &wrapped);
    if (!spot) {
        // With no current match the status shows the note alone, with no count.
        FCurrent.reset();
        ShowState(QStringLiteral("Aucun résultat"));
        return;
    }
    ShowMatch(*spot);
    ShowState(wrapped ? (Forward ? QStringLiteral("Recherche reprise au début du projet.")
                                 : QStringLiteral("Recherche reprise à la fin du projet."))
                      : QString());
}

void TFindReplace::ShowMatch(const TLngFindSpot &Spot)
{
    // Cleared first, so no match stays current when the other sheet cannot be chosen.
    FCurrent.reset();
    if (Spot.Sheet != ShownSheet() && !FHost.ChooseSheet(Spot.Sheet))
        return;   // the sheet left could not be saved and the translator stayed
    TSheetGrid *grid = FHost.Grid();
    grid->SelectTranslation(Spot.Row);
    // Column 1 is the translation column, the same one ApplyChanges writes into.
    grid->scrollTo(FHost.SheetModel()->index(Spot.Row, 1));
    FCurrent = Spot;
    // Only a match in a translation can be selected in the cell editor; Start and Length are its
    // place in that text.
    if (Spot.Field == TLngFindField::Translation)
        if (QLineEdit *editor = grid->Editor())
            editor->setSelection(int(Spot.Start), int(Spot.Length));
}

void TFindReplace::ReplaceOne()
{
    if (!FDialog || !FHost.Project())
        return;
    // A match shown in another project is no match of this one.
    if (FProject != FHost.Project())
        FCurrent.reset();
    // A copy, since ApplyChanges and FindNext below change FCurrent.
    const std::optional<TLngFindSpot> current = FCurrent;
    // A replacement is made only for a match in a translation of the shown sheet whose row is
    // still selected; otherwise the button only finds the next match.
    if (current && current->Field == TLngFindField::Translation && current->Sheet == ShownSheet()
        && current->Row == CurrentRow()) {
        TSheetModel *model = FHost.SheetModel();
        const QString before = model->Translation(current->Row);
        const TLngFindPattern pattern(FDialog->Pattern(), FDialog->Options());
        // Only the match as it still stands: the text may have been typed into since.
        if (pattern.FindAll(before).contains(TLngFindHit{current->Start, current->Length})) {
            const QString with = FDialog->Replacement();
            const QString after = QString(before).replace(current->Start, current->Length, with);
            const QString key = FHost.Project()->FOriginal.FEntries.Key(current->Row);
            // RefusalOf gives the reason the new text is refused for this key, empty when it is
            // accepted; a refused match is skipped and its reason shown.
            const QString refusal = MakeFind(FDialog->Where()).RefusalOf(key, after);
            if (!refusal.isEmpty()) {
                FindNext(true);
                ShowState(QStringLiteral("Remplacement ignoré : %1.").arg(refusal));
                return;
            }
            ApplyChanges(QStringLiteral("Remplacer"), {{current->Sheet, current->Row, key, before, after}});
            // The search goes on after the text put in.
            TLngFindSpot past = *current;
            past.Start = current->Start + with.size() - 1;
            past.Length = 0;
            FCurrent = past;
        }
    }
    // Also reached when nothing was replaced, so the first press of « Remplacer » only shows a
    // match and the next one replaces it.
    FindNext(true);
}

void TFindReplace::ReplaceAll()
{
    if (!FDialog || !FHost.Project() || FDialog->Pattern().isEmpty())
        return;
    FDialog->Remember(FDialog->Pattern());
    QStringList refused;
    int count = 0;
    const QList<TLngTextChange> changes =
        MakeFind(FDialog->Where()).ReplaceAll(FDialog->Replacement(), &refused, &count);
    QSet<int> sheets;
    for (const TLngTextChange &c : changes)
        sheets.insert(c.Sheet);
    QString refusals;
    if (!refused.isEmpty()) {
        // The first three refusals are named and the rest only counted: "5 remplacements ignorés :
        // a ; b ; c ; …".
        refusals = QStringLiteral("%1 : %2")
                       .arg(refused.size() > 1 ? QStringLiteral("%1 remplacements ignorés").arg(Number(refused.size()))
                                               : QStringLiteral("1 remplacement ignoré"),
                            refused.mid(0, NamedRefusals).join(QStringLiteral(" ; ")))
                   + (refused.size() > NamedRefusals ? QStringLiteral(" ; …") : QString());
    }
    // With nothing to replace, no question is asked; the status shows the refusals, if any.
    if (changes.isEmpty()) {
        ShowState(refusals.isEmpty() ? QStringLiteral("Aucun résultat") : refusals);
        return;
    }
    QString question = QStringLiteral("Remplacer %1 dans %2 ?")
                           .arg(Counted(count, QStringLiteral("occurrence")),
                                Counted(sheets.size(), QStringLiteral("fiche")));
    if (!refusals.isEmpty())
        question += QStringLiteral("\n\n") + refusals;
    // Nothing is changed unless the translator confirms.
    if (!Ask({question, QStringLiteral("Remplacer"), QStringLiteral("Annuler")}))
        return;
    ApplyChanges(QStringLiteral("Tout remplacer"), changes);
    FCurrent.reset();
    // The texts have changed, so every sheet is counted again.
    Restart();
    QString done = QStringLiteral("%1 dans %2.")
                       .arg(Counted(count, QStringLiteral("remplacement")),
                            Counted(sheets.size(), QStringLiteral("fiche")));
    if (!refusals.isEmpty())
        done += u'\n' + refusals;
    ShowState(done);
}

void TFindReplace::ApplyChanges(const QString &Title, const QList<TLngTextChange> &Changes)
{
    // The shown sheet is changed through the grid's model and marked edited row by row; any other
    // sheet is written into the translation document under its name and key.
    TLngProject *project = FHost.Project();
    if (!project || Changes.isEmpty())
        return;
    TSheetModel *model = FHost.SheetModel();
    const int shown = ShownSheet();
    const QStringList names = SheetNames();
    // Nothing of the shown sheet may change under rows the grid has not read yet.
    model->FetchAll();
    bool shownChanged = false;
    for (const TLngTextChange &c : Changes) {
        if (c.Sheet == shown) {
            model->setData(model->index(c.Row, 1), c.After);
            FHost.MarkSheetEdited(c.Row, c.After);
            shownChanged = true;
        } else {
            project->FTranslation.WriteValue(names[c.Sheet], c.Key, c.After);
        }
    }
    // The other sheets are written by the next save, which the shown sheet's edit offers.
    if (!shownChanged)
        FHost.MarkSheetEdited(CurrentRow(), model->Translation(CurrentRow()));
    // stepApplied carries the title, the changes and the sheet shown, and changesApplied follows
    // it.
    emit stepApplied(Title, Changes, shown);
    emit changesApplied();
}

void TFindReplace::FilterSheets()
{
    if (!FDialog)
        return;
    const QStringList names = SheetNames();
    // Sheet names are matched ignoring case and accents, in any part of a word; an empty field
    // lists every sheet.
    const TLngFindPattern pattern(FDialog->SheetText->text(), {false, false, true});
    QStringList shown;
    QList<int> indexes;
    for (int i = 0; i < names.size(); ++i) {
        // A name is kept when the pattern occurs in it at least once, with its index in the
        // window's list beside it.
        if (pattern.IsEmpty() || pattern.CountIn(names[i], 1) > 0) {
            shown.append(names[i]);
            indexes.append(i);
        }
    }
    FDialog->SetSheetChoices(shown, indexes);
}

void TFindReplace::GoToSheet()
{
    if (!FDialog)
        return;
    const int sheet = FDialog->ChosenSheet();
    if (sheet < 0 || sheet >= FHost.SheetList()->count())
        return;
    // ChooseSheet fails when the sheet left could not be saved; the translator then stays there
    // and the grid does not take the focus.
    if (sheet != ShownSheet() && !FHost.ChooseSheet(sheet))
        return;
    // The translator goes on in the grid of that sheet.
    QWidget *window = FHost.HostWidget();
    window->activateWindow();
    FHost.Grid()->setFocus(Qt::OtherFocusReason);
}
