// The aids leading to the next entry or sheet that needs work, and the filter of such rows.
#include "TSheetAids.h"

#include "SheetHost.h"
#include "TSheetGrid.h"
#include "TLngSheetPair.h"
#include "TSheetModel.h"
#include "UProject.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolTip>

#include <algorithm>

int TSheetAids::FindToReview(int From, bool Forward) const
{
    if (!HasEntries())
        return -1;
    const int count = FHost.Project()->EntryCount();
    for (int row = From; row >= 0 && row < count; row += Forward ? 1 : -1) {
        if (RowState(row) != TEntryState::Translated)
            return row;
    }
    return -1;
}

void TSheetAids::SelectRow(int Row)
{
    TSheetGrid *grid = FHost.Grid();
    grid->setRowHidden(Row, false);
    grid->SelectTranslation(Row);
    grid->scrollTo(grid->currentIndex());
}

void TSheetAids::FocusCell()
{
    FHost.Grid()->FocusEditor();
}

void TSheetAids::NextToReview(bool Forward)
{
    const QString note = MoveToReview(Forward);
    FocusCell();
    if (!note.isEmpty())
        Note(note);
}

QString TSheetAids::MoveToReview(bool Forward)
{
    static const QString NothingLeft = QStringLiteral("Plus rien à traduire ni à vérifier");
    if (!FHost.Project())
        return NothingLeft;
    const int step = Forward ? 1 : -1;
    const auto firstRow = [&] { return Forward ? 0 : FHost.Project()->EntryCount() - 1; };
    // On a sheet just entered, its first entry (its last) is looked at too.
    const bool fresh = std::exchange(FFreshSheet, false);
    const int found = FindToReview(fresh ? firstRow() : CurrentRow() + step, Forward);
    if (found >= 0) {
        SelectRow(found);
        return {};
    }
    // On through the following sheets, past the project's end round to the sheet left, whose
    // entries before the current one (after it, backwards) come last.
    const int sheets = int(FTallies.size());
    const int here = FShownSheet >= 0 ? FShownSheet : FHost.SheetList()->currentIndex();
    if (here < 0 || here >= sheets)
        return NothingLeft;
    bool wrapped = false;
    for (int i = 1; i <= sheets; ++i) {
        int sheet = here + i * step;
        if (sheet < 0 || sheet >= sheets) {
            wrapped = true;
            sheet = (sheet + sheets) % sheets;
        }
        if (sheet != here) {
            if (ToReview(FTallies[sheet]) == 0)
                continue;
            // The translator stayed on a sheet whose save failed: nothing moves.
            if (!FHost.ChooseSheet(sheet))
                return {};
        }
        const int row = FindToReview(firstRow(), Forward);
        FFreshSheet = false;
        if (row >= 0) {
            SelectRow(row);
            if (!wrapped)
                return {};
            return Forward ? QStringLiteral("Reprise au début du projet")
                           : QStringLiteral("Reprise à la fin du projet");
        }
    }
    return NothingLeft;
}

void TSheetAids::NextSheet(int Step)
{
    const QComboBox *list = FHost.SheetList();
    const int sheet = list->currentIndex() + Step;
    if (sheet >= 0 && sheet < list->count())
        FHost.ChooseSheet(sheet);
    FocusCell();
}

void TSheetAids::Note(const QString &Text)
{
    // A brief word beside the grid, like a tooltip: it asks nothing and goes by itself.
    FLastNote = Text;
    TSheetGrid *grid = FHost.Grid();
    QRect cell = grid->visualRect(grid->currentIndex());
    if (!cell.isValid())
        cell = QRect(QPoint(0, 0), QSize(1, 1));
    QToolTip::showText(grid->viewport()->mapToGlobal(cell.bottomLeft()), Text, grid, QRect(),
                       4000);
}

void TSheetAids::ToggleFilter()
{
    FFilterOn = !FFilterOn;
    FFilterAction->setChecked(FFilterOn);
    ApplyFilter();
}

void TSheetAids::WorkOutStates() const
{
    // The rows not looked at yet take their states from one pairing of the sheet on the files'
    // bytes (as its counts do): no text is decoded unless it holds a marker character, so a
    // sheet of any size is looked through in one quick pass. Rows known already (typed, or
    // drawn) keep theirs: the grid's texts are the ones that count.
    const TSheetModel *model = FHost.SheetModel();
    const int count = model->rowCount();
    if (FStates.size() != size_t(count))
        FStates.assign(count, -1);
    if (!HasEntries() || std::find(FStates.begin(), FStates.end(), qint8(-1)) == FStates.end())
        return;
    const TLngSheetPair pair(*FHost.Project(), FHost.Project()->FSheet);
    if (pair.Count() != count) {
        for (int row = 0; row < count; ++row)
            RowState(row);
        return;
    }
    for (int row = 0; row < pair.Count(); ++row) {
        qint8 &state = FStates[row];
        if (state >= 0)
            continue;
        pair.FetchAhead(row);
        state = qint8(pair.Untranslated(row)          ? TEntryState::Untranslated
                      : pair.HasMarkerProblem(row) ? TEntryState::Problem
                                                   : TEntryState::Translated);
    }
}

void TSheetAids::ApplyFilter()
{
    TSheetGrid *grid = FHost.Grid();
    TSheetModel *model = FHost.SheetModel();
    model->SetTitleNote(FFilterOn ? QStringLiteral(" (filtre : à revoir)") : QString());
    const bool filtering = FFilterOn && HasEntries();
    // A reset shows every row again; without the filter a loaded sheet costs nothing here.
    if (!filtering && !FRowsHidden)
        return;
    if (filtering)
        WorkOutStates();
    // The row being typed stays shown, the caret where it is: it is translated meanwhile.
    const int current = CurrentRow();
    const bool keepCurrent = filtering && FEditedRows.contains(current);
    const int first = filtering ? FindToReview(0, true) : -1;
    // Otherwise the selection goes to the first row left shown before its own row hides: a
    // hidden editor would hand the focus to another control.
    if (filtering && !keepCurrent && RowState(current) == TEntryState::Translated && first >= 0)
        SelectRow(first);
    const QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == grid || grid->isAncestorOf(focus));
    // The states are all known by now: each row's is read straight from them.
    std::vector<bool> hidden;
    if (filtering) {
        const int count = FHost.SheetModel()->rowCount();
        hidden.resize(size_t(count));
        for (int row = 0; row < count; ++row) {
            const qint8 state = size_t(row) < FStates.size() ? FStates[size_t(row)] : qint8(-1);
            hidden[size_t(row)] = state >= 0 ? TEntryState(state) == TEntryState::Translated
                                             : RowState(row) == TEntryState::Translated;
        }
        if (keepCurrent && current >= 0 && current < count)
            hidden[size_t(current)] = false;
    }
    grid->SetRowsHidden(hidden);
    FRowsHidden = filtering;
    focus = QApplication::focusWidget();
    if (focusInside && !(focus && (focus == grid || grid->isAncestorOf(focus))))
        grid->setFocus(Qt::OtherFocusReason);
    QLineEdit *editor = grid->Editor();
    if (filtering && !keepCurrent && first < 0) {
        // Every row hidden, the cell editor with them: the grid itself keeps the keys, so that
        // Ctrl+J or Ctrl+PgDown goes on from here.
        if (focusInside)
            grid->setFocus(Qt::OtherFocusReason);
        Note(QStringLiteral("Rien à revoir dans cette fiche."));
    } else if (editor && QApplication::focusWidget() == grid) {
        // Rows shown again: the cell editor takes the keys back from the grid.
        editor->setFocus(Qt::OtherFocusReason);
    }
}
