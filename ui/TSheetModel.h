#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// The rows of the sheet shown in the grid: the reference text in column 0 and its translation
// in column 1, held apart. A sheet without entries, and the grid before any sheet, has a single
// blank row that belongs to no entry. Only the translation column can be edited.
class TSheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TSheetModel(QObject *parent = nullptr);

    // Replaces every row in one reset; the two lists have one text per entry.
    void SetRows(QStringList Originals, QStringList Translations);
    // Back to the single blank row.
    void Clear();

    // The translation column, one text per row, the blank row included.
    QStringList Translations() const;
    QString Original(int Row) const;
    QString Translation(int Row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList FOriginals;
    QStringList FTranslations;
};
