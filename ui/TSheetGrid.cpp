#include "TSheetGrid.h"

#include "TSheetDelegate.h"
#include "TSheetModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>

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
    // The titles highlight no selection, yet a header drawn after a change of selection asks
    // again whether each column is wholly selected, which for the reference column (no cell
    // of it selectable) means a look at every row: milliseconds on a large sheet, each time
    // the filter moves the current row, say. They get a selection of their own, which never
    // changes.
    titles->setSelectionModel(new QItemSelectionModel(Model, titles));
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

void TSheetGrid::SetRowsHidden(const std::vector<bool> &Hidden)
{
    // A header that repaints works out where every row starts after each row it hides, which
    // made hiding cost the square of the rows; and every row it reports resized is one more
    // row for the view to look at later. So the header changes them all with its updates off
    // and without a word, and the view lays itself out and repaints once afterwards.
    QHeaderView *rows = verticalHeader();
    const int count = FModel ? FModel->rowCount() : 0;
    // With none hidden yet (the usual case), no row needs asking.
    const bool someHidden = rows->hiddenSectionCount() > 0;
    const bool updates = rows->updatesEnabled();
    rows->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(rows);
        for (int row = 0; row < count; ++row) {
            const bool hide = size_t(row) < Hidden.size() && Hidden[size_t(row)];
            if (hide != (someHidden && rows->isSectionHidden(row)))
                rows->setSectionHidden(row, hide);
        }
    }
    rows->setUpdatesEnabled(updates);
    updateGeometries();
    viewport()->update();
}

void TSheetGrid::FocusEditor()
{
    // An editor in a hidden row (every row filtered out) is hidden too: the grid takes the keys.
    if (FEditor && !isRowHidden(FEditorIndex.row()))
        FEditor->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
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
    // The reference cells show which row is current (the delegate marks it).
    if (FModel) {
        for (const QModelIndex &row : {previous, current}) {
            if (row.isValid())
                viewport()->update(visualRect(FModel->index(row.row(), 0)));
        }
    }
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
        leftText = EditorValue();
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
            else
                FEditor->deselect();   // a selection shown without the focus misleads
        }
    }
    FEntryText = FEditor ? FEditor->text() : QString();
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

QString TSheetGrid::EditorValue() const
{
    return FEditor ? TSheetDelegate::HideBreaks(FEditor->text()) : QString();
}

void TSheetGrid::EditorTextChanged(const QString &Text)
{
    if (!FModel || !FEditorIndex.isValid())
        return;
    if (TSheetDelegate::HasBreaks(Text)) {
        // A pasted line break: shown as its symbol, as the delegate shows it.
        const int caret = FEditor->cursorPosition();
        const QSignalBlocker quiet(FEditor.data());
        FEditor->setText(TSheetDelegate::ShowBreaks(Text));
        FEditor->setCursorPosition(caret);
    }
    const int row = FEditorIndex.row();
    const QString value = EditorValue();
    FModel->setData(FModel->index(row, 1), value);
    if (!FRestoring)
        emit setEditText(1, row, value);
}

void TSheetGrid::RestoreEntryText()
{
    // Escape takes the cell back to what it held when the editor came in; that is no edit,
    // so the sheet's save state stays as it was.
    if (!FEditor || FEditor->text() == FEntryText)
        return;
    FRestoring = true;
    FEditor->setText(FEntryText);
    FRestoring = false;
}

void TSheetGrid::StepRow(int Step)
{
    if (FEditorIndex.isValid())
        SelectTranslation(FEditorIndex.row() + Step);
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
    const bool editorThere = FEditor && FEditorIndex == target;
    QTableView::mousePressEvent(event);
    if (FEditor && FEditorIndex == target) {
        FEditor->setFocus(Qt::MouseFocusReason);
        // An editor that came in under the click holds its whole text selected: the caret goes
        // where the click was, as in any edit field, so the first key fixes one letter only.
        if (!editorThere && event->button() == Qt::LeftButton) {
            const QPoint at = FEditor->mapFrom(viewport(), event->position().toPoint());
            FEditor->deselect();
            FEditor->setCursorPosition(FEditor->cursorPositionAt(at));
        }
    }
}

void TSheetGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // An editor in a hidden row (every row filtered out) is hidden too: the grid keeps the keys.
    if (!FMovingEditor && FEditor && !isRowHidden(FEditorIndex.row())) {
        FEditor->setFocus(event->reason());
        // Reached without the mouse, the cell's text is selected, as in an edit field.
        if (event->reason() != Qt::MouseFocusReason)
            FEditor->selectAll();
    }
}

bool TSheetGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // A reference cell's tooltip names the entry's key, and shows the text whole when its
        // column cuts it.
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // A translation cell's tooltip is its delegate's.
        if (index.isValid() && index.column() == 1)
            return QTableView::viewportEvent(event);
        QStringList tip;
        if (index.isValid() && FRowKey) {
            const QString key = FRowKey(index.row());
            if (!key.isEmpty())
                tip << QStringLiteral("Clé : ") + key;
        }
        const QString text = index.isValid() && index.column() == 0
            ? TSheetDelegate::ShowBreaks(index.data().toString()) : QString();
        const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
        if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) + margins > columnWidth(0))
            tip << text;
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip.join(u'\n'), viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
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
            const auto others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            if (others == Qt::NoModifier
                && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                StepRow(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
                return true;
            }
            if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
                RestoreEntryText();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            ShowEditorFocus(true);
        } else if (event->type() == QEvent::FocusOut) {
            ShowEditorFocus(false);
        }
        if (event->type() == QEvent::FocusOut && !FMovingEditor) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Another window taking the input, or a context menu, is no leaving of the grid.
            const QWidget *focus = QApplication::focusWidget();
            const bool stays = focus && (focus == this || isAncestorOf(focus));
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && !stays && FEditorIndex.isValid())
                emit setEditText(1, FEditorIndex.row(), EditorValue());
        }
    }
    return QTableView::eventFilter(object, event);
}

void TSheetGrid::ShowEditorFocus(bool Focused)
{
    // The cell that takes the keys stands out as an edit field (on the window's base colour);
    // without the focus it looks like the other cells of its row, tint included.
    QPalette look = palette();
    if (Focused)
        look.setColor(QPalette::Base, FFocusedColour.isValid()
                                          ? FFocusedColour
                                          : QApplication::palette().color(QPalette::Base));
    else if (FRestingColour.isValid())
        look.setColor(QPalette::Base, FRestingColour);
    FEditor->setPalette(look);
}

void TSheetGrid::SetRestingEditorColour(const QColor &Colour)
{
    FRestingColour = Colour;
    if (FEditor)
        ShowEditorFocus(FEditor->hasFocus());
}

void TSheetGrid::SetFocusedEditorColour(const QColor &Colour)
{
    FFocusedColour = Colour;
    if (FEditor)
        ShowEditorFocus(FEditor->hasFocus());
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
