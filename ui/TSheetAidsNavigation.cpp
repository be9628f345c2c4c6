// The aids leading to the next entry or sheet that needs work, and the filter of such rows.
#include "TSheetAids.h"

#include "SheetHost.h"
#include "TSheetGrid.h"
#include "TSheetModel.h"
#include "UProject.h"

#include <QApplication>
#include <QComboBox>
#include <QToolTip>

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
    if (FFilterOn && HasEntries() && FindToReview(0, true) < 0)
        Note(QStringLiteral("Rien à traduire ni à vérifier dans cette fiche."));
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
    // The selection goes to the first row left shown before its own row hides: a hidden
    // editor would hand the focus to another control.
    if (filtering && RowState(CurrentRow()) == TEntryState::Translated) {
        const int first = FindToReview(0, true);
        if (first >= 0)
            SelectRow(first);
    }
    const QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == grid || grid->isAncestorOf(focus));
    const int count = model->rowCount();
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
