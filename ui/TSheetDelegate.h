#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Creates the cell editor of the translation column. The grid keeps that editor open on the
// selected cell and handles its keys and focus itself, so the delegate filters no event.
class TSheetDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A line break cannot be saved, and a line edit draws it as a blank: the cell and its
    // editor show each CR and LF as a symbol of its own (one character for one), so the
    // translator sees it before the save refuses it.
    static QString ShowBreaks(QString Text);
    // The text an editor showing ShowBreaks stands for.
    static QString HideBreaks(QString Text);
    static bool HasBreaks(const QString &Text);

    QString displayText(const QVariant &value, const QLocale &locale) const override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Drawn over a cell once it is painted, with the cell's style option as it was drawn (the
    // spelling's underline, say); none by default.
    using TOverlay = std::function<void(QPainter *Painter, const QStyleOptionViewItem &Option,
                                        const QModelIndex &Index)>;
    void SetOverlay(TOverlay Overlay) { FOverlay = std::move(Overlay); }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The background of the current row's reference cell, which shows the row as current
    // whether the grid has the focus or not.
    static QColor CurrentRowColour(const QPalette &Palette);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    TOverlay FOverlay;
};
