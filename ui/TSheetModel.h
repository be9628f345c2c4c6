#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The rows of the sheet shown in the grid: the reference text in column 0 and its translation
// in column 1, held apart. A sheet without entries, and the grid before any sheet, has a single
// blank row that belongs to no entry. Only the translation column can be edited.
//
// The texts of a large sheet are read as the grid first needs them, a block of rows at a time
// and each column on its own: showing a sheet costs the rows on screen, not the whole sheet.
class TSheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Fills Count rows from row First on: Originals[i] and Translations[i] belong to row
    // First + i. Either pointer is null when that column is not wanted.
    using TRowFetcher =
        std::function<void(int First, int Count, QString *Originals, QString *Translations)>;

    explicit TSheetModel(QObject *parent = nullptr);
    ~TSheetModel() override;

    // Replaces every row in one reset; the two lists have one text per entry. The window reads
    // rows as it shows them (below); this eager form serves the benchmark's step table and tests.
    void SetRows(QStringList Originals, QStringList Translations);
    // Replaces every row in one reset with Count rows whose texts Fetcher gives on demand.
    void SetRows(int Count, TRowFetcher Fetcher);
    // Back to the single blank row.
    void Clear();
    // Reads every row not read yet and lets the fetcher go: what it reads from may then go too.
    void FetchAll();
    // Lets the fetcher go without reading; rows not read yet stay blank. For a model whose
    // rows will not be shown again.
    void DropFetcher();
    // True while some texts are still to be read.
    bool Pending() const { return bool(FFetcher); }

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

    // Added to the title "Traduction", to say that a filter is on; empty for none.
    void SetTitleNote(const QString &Note);

signals:
    // A translation cell has taken a new text through setData; Before is the text it held.
    void translationChanged(int Row, const QString &Before);

private:
    static constexpr int BlockSize = 256;
    struct TBlock
    {
        QString Texts[2][BlockSize];   // [column][row within the block]
        bool Fetched[2] = {false, false};
    };

    // The text of a cell, read first when its block has not read that column yet.
    QString &Text(int Row, int Column) const;
    void FetchColumn(int Block, int Column) const;
    void ResetRows(int Count, TRowFetcher Fetcher);

    int FRowCount = 0;
    // Made when first used: a block not read yet costs a null pointer.
    mutable std::vector<std::unique_ptr<TBlock>> FBlocks;
    // The (block, column) pairs not read yet; at zero the fetcher is let go.
    mutable int FUnfetched = 0;
    mutable TRowFetcher FFetcher;
    QString FTitleNote;
};
