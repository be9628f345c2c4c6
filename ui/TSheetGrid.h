#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

class TSheetModel;

// The two-column grid of the sheet editor. A cell editor stays open on the selected
// translation cell, so typing goes straight into it. Column 0 is never selected: a click or key
// aimed at it is offered to selectCell, whose handler moves to the translation cell instead.
// Column 0 keeps its width on resize; column 1 takes the rest of the inner width less 2 pixels.
class TSheetGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TSheetGrid(QWidget *parent = nullptr);

    void SetSheetModel(TSheetModel *Model);
    TSheetModel *SheetModel() const { return FModel; }

    // Makes the translation cell of Row (a model row) the current cell.
    void SelectTranslation(int Row);
    // Hides the rows whose flag in Hidden is set and shows the others (those past its end
    // too), all in one go: the view works out its geometry and repaints once, not once a row.
    void SetRowsHidden(const std::vector<bool> &Hidden);
    // The key of a row's entry, which its reference cell's tooltip names; empty for a row that
    // belongs to no entry.
    using TRowKey = std::function<QString(int Row)>;
    void SetRowKey(TRowKey RowKey) { FRowKey = std::move(RowKey); }

    // The open cell editor, or none while there are no rows.
    QLineEdit *Editor() const { return FEditor; }
    // Gives the keys to the current translation cell, its caret where it stands: what is typed
    // next lands in it.
    void FocusEditor();
    // The cell editor's colour while it has the focus (the state of its row, say); invalid
    // for the window's base colour.
    void SetFocusedEditorColour(const QColor &Colour);
    // The cell editor's colour without the focus (the tint of its row, say), so that the
    // current row keeps its look; invalid for the grid's own colour.
    void SetRestingEditorColour(const QColor &Colour);

signals:
    // Raised before the selection moves to a cell, by mouse or keyboard. Rows are model rows
    // (the title row is the header). Clearing CanSelect refuses the move.
    void selectCell(int ACol, int ARow, bool &CanSelect);
    // Raised on every change of the editor text and each time the editor leaves its cell
    // (the selection moves, or the grid loses the focus), changed or not.
    void setEditText(int ACol, int ARow, const QString &Value);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool FocusInside() const;
    void MoveEditorTo(const QModelIndex &Index);
    void DetachEditor();
    void FitColumns();
    void FocusOutOfGrid(bool Next);
    void ModelAboutToBeReset();
    void ModelReset();
    void EditorTextChanged(const QString &Text);
    // The editor's text as the model holds it (line breaks, not their symbols).
    QString EditorValue() const;
    void RestoreEntryText();
    // Moves the cell editor Step rows down (up when negative), staying inside the sheet.
    void StepRow(int Step);
    void ShowEditorFocus(bool Focused);

    TSheetModel *FModel = nullptr;
    QPointer<QLineEdit> FEditor;
    QPersistentModelIndex FEditorIndex;
    TRowKey FRowKey;
    QColor FFocusedColour;
    QColor FRestingColour;
    bool FMovingEditor = false;
    // The editor's text when it came into its cell, which Escape restores.
    QString FEntryText;
    bool FRestoring = false;
    bool FFocusBeforeReset = false;
    bool FFitting = false;
};
