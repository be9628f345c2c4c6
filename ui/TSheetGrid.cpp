#include "TSheetGrid.h"

#include "TSheetDelegate.h"
#include "TSheetModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
constexpr int RowHeight = 22;
constexpr int FirstColumnWidth = 324;
}

TSheetGrid::TSheetGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new TSheetDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *titles = horizontalHeader();
    titles->setStretchLastSection(false);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);
    titles->setMinimumSectionSize(0);
    titles->setFixedHeight(RowHeight);
    connect(titles, &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        if (logical == 0)
            FitColumns();
    });
}

void TSheetGrid::SetSheetModel(TSheetModel *Model)
{
    FModel = Model;
    setModel(Model);
    QHeaderView *titles = horizontalHeader();
    titles->setSectionResizeMode(0, QHeaderView::Interactive);
    titles->setSectionResizeMode(1, QHeaderView::Fixed);
    setColumnWidth(0, FirstColumnWidth);
    FitColumns();
    connect(Model, &QAbstractItemModel::modelAboutToBeReset, this,
            &TSheetGrid::ModelAboutToBeReset);
    connect(Model, &QAbstractItemModel::modelReset, this, &TSheetGrid::ModelReset);
    SelectTranslation(0);
}

void TSheetGrid::SelectTranslation(int Row)
{
    if (FModel && Row >= 0 && Row < FModel->rowCount())
        setCurrentIndex(FModel->index(Row, 1));
}

bool TSheetGrid::FocusInside() const
{
    const QWidget *focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void TSheetGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (current.isValid() && current.column() == 0) {
        // Reached by a path that offered no choice (a drag, say): the grid keeps column 1.
        bool canSelect = true;
        emit selectCell(0, current.row(), canSelect);
        if (currentIndex().column() == 0)
            SelectTranslation(current.row());
        return;
    }
    QTableView::currentChanged(current, previous);
    MoveEditorTo(current);
}

void TSheetGrid::MoveEditorTo(const QModelIndex &Index)
{
    if (FEditor && FEditorIndex == Index)
        return;
    const bool focusInside = FocusInside();
    int leftRow = -1;
    QString leftText;
    if (FEditor && FEditorIndex.isValid()) {
        leftRow = FEditorIndex.row();
        leftText = FEditor->text();
    }

    // Hiding a focused editor would hand the focus to the next control: park it on the view.
    FMovingEditor = true;
    if (focusInside)
        setFocus(Qt::OtherFocusReason);
    const QModelIndex old = FEditorIndex;
    DetachEditor();
    if (old.isValid())
        closePersistentEditor(old);

    FEditorIndex = Index;
    if (Index.isValid()) {
        openPersistentEditor(Index);
        FEditor = qobject_cast<QLineEdit *>(indexWidget(Index));
        if (FEditor) {
            FEditor->installEventFilter(this);
            connect(FEditor, &QLineEdit::textChanged, this, &TSheetGrid::EditorTextChanged);
            if (focusInside)
                FEditor->setFocus(Qt::OtherFocusReason);
        }
    }
    FMovingEditor = false;

    if (leftRow >= 0)
        emit setEditText(1, leftRow, leftText);
}

void TSheetGrid::DetachEditor()
{
    if (FEditor) {
        FEditor->removeEventFilter(this);
        disconnect(FEditor, nullptr, this, nullptr);
    }
    FEditor = nullptr;
    FEditorIndex = QPersistentModelIndex();
}

void TSheetGrid::EditorTextChanged(const QString &Text)
{
    if (!FModel || !FEditorIndex.isValid())
        return;
    const int row = FEditorIndex.row();
    FModel->setData(FModel->index(row, 1), Text);
    emit setEditText(1, row, Text);
}

void TSheetGrid::ModelAboutToBeReset()
{
    FFocusBeforeReset = FocusInside();
    FMovingEditor = true;
    if (FFocusBeforeReset)
        setFocus(Qt::OtherFocusReason);
    // The view releases the editor itself; from here on it is no longer ours.
    DetachEditor();
}

void TSheetGrid::ModelReset()
{
    FMovingEditor = false;
    SelectTranslation(0);
    if (FFocusBeforeReset && FEditor)
        FEditor->setFocus(Qt::OtherFocusReason);
    FFocusBeforeReset = false;
}

QModelIndex TSheetGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
    if (!target.isValid())
        return target;
    bool canSelect = true;
    emit selectCell(target.column(), target.row(), canSelect);
    if (target.column() == 0 || !canSelect)
        return currentIndex();
    return target;
}

void TSheetGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid() && event->button() == Qt::LeftButton) {
        bool canSelect = true;
        emit selectCell(target.column(), target.row(), canSelect);
        if (target.column() == 0 || !canSelect) {
            if (FEditor)
                FEditor->setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
    if (FEditor && FEditorIndex == target)
        FEditor->setFocus(Qt::MouseFocusReason);
}

void TSheetGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (!FMovingEditor && FEditor)
        FEditor->setFocus(event->reason());
}

bool TSheetGrid::viewportEvent(QEvent *event)
{
    const bool result = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        FitColumns();
    return result;
}

void TSheetGrid::FitColumns()
{
    if (FFitting || !FModel)
        return;
    FFitting = true;
    setColumnWidth(1, qMax(0, viewport()->width() - columnWidth(0) - 2));
    FFitting = false;
}

bool TSheetGrid::eventFilter(QObject *object, QEvent *event)
{
    if (object == FEditor) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (plain && key->key() == Qt::Key_Backtab) {
                FocusOutOfGrid(false);
                return true;
            }
            if (plain && key->key() == Qt::Key_Tab) {
                FocusOutOfGrid(!(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !FMovingEditor) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Another window taking the input, or a context menu, is no leaving of the grid.
            const QWidget *focus = QApplication::focusWidget();
            const bool stays = focus && (focus == this || isAncestorOf(focus));
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && !stays && FEditorIndex.isValid())
                emit setEditText(1, FEditorIndex.row(), FEditor->text());
        }
    }
    return QTableView::eventFilter(object, event);
}

void TSheetGrid::FocusOutOfGrid(bool Next)
{
    // Tab leaves the grid for the next control in the window's tab order, as in a form.
    QWidget *w = this;
    for (;;) {
        w = Next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return;
        if (isAncestorOf(w) || w->window() != window() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled()
            && w->isVisibleTo(window())) {
            w->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
