/*
 * Holds the two text columns of a sheet for Qt views, in blocks of BlockSize rows that are made
 * and filled only when a cell of them is first read. Every cell access goes through Text, which
 * makes the block and calls FetchColumn for a column not read yet. FetchColumn asks the fetcher
 * for that block's rows of one column and counts down FUnfetched, letting the fetcher go once
 * every (block, column) pair is read. Both SetRows forms wrap ResetRows in one model reset, and
 * edits of the translation column come in through setData and are reported with the text they
 * replaced.
 */
#include "TSheetModel.h"

#include <utility>

TSheetModel::TSheetModel(QObject *parent) : QAbstractTableModel(parent)
{
    ResetRows(0, {});
}

TSheetModel::~TSheetModel() = default;

void TSheetModel::ResetRows(int Count, TRowFetcher Fetcher)
{
    // A sheet without entries still shows one blank row.
    FRowCount = qMax(Count, 1);
    FBlocks.clear();
    // Rounds up: 600 rows make (600 + 255) / 256 = 3 blocks, all starting as null pointers.
    FBlocks.resize((FRowCount + BlockSize - 1) / BlockSize);
    // With zero entries the fetcher is not kept, so the blank row reads as empty text and is never
    // asked of it.
    FFetcher = Count > 0 ? std::move(Fetcher) : TRowFetcher();
    // One pair per column of each block: 3 blocks give 6 reads before the fetcher is let go.
    FUnfetched = FFetcher ? int(FBlocks.size()) * 2 : 0;
}

void TSheetModel::SetRows(QStringList Originals, QStringList Translations)
{
    // One reset for the whole sheet: a signal per row would make large sheets crawl.
    beginResetModel();
    // With no fetcher, FetchColumn only marks a column read, so Text hands back blank cells to
    // fill; rows past the end of Translations stay blank, and extra translations are ignored.
    ResetRows(int(Originals.size()), {});
    for (int row = 0; row < Originals.size(); ++row) {
        Text(row, 0) = std::move(Originals[row]);
        if (row < Translations.size())
            Text(row, 1) = std::move(Translations[row]);
    }
    endResetModel();
}

void TSheetModel::SetRows(int Count, TRowFetcher Fetcher)
{
    beginResetModel();
    ResetRows(Count, std::move(Fetcher));
    endResetModel();
}

void TSheetModel::Clear()
{
    SetRows(0, {});
}

void TSheetModel::FetchAll()
{
    // Touching the first row of a block reads any column of it not read yet; the loop ends early
    // once FetchColumn has let the fetcher go after the last pair.
    for (int block = 0; FFetcher && block < int(FBlocks.size()); ++block) {
        for (int column = 0; column < 2; ++column)
            Text(block * BlockSize, column);
    }
    FFetcher = nullptr;
}

void TSheetModel::DropFetcher()
{
    // A column not read yet is then marked read with blank texts by FetchColumn the next time it
    // is touched.
    FFetcher = nullptr;
    FUnfetched = 0;
}

// Nothing is checked here: Row must lie in [0, FRowCount) and Column be 0 or 1. Row 300 lands in
// block 1 at index 44. The reference stays valid until the next reset, as only ResetRows frees
// blocks.
QString &TSheetModel::Text(int Row, int Column) const
{
    const int block = Row / BlockSize;
    if (!FBlocks[block])
        FBlocks[block] = std::make_unique<TBlock>();
    if (!FBlocks[block]->Fetched[Column])
        FetchColumn(block, Column);
    return FBlocks[block]->Texts[Column][Row % BlockSize];
}

void TSheetModel::FetchColumn(int Block, int Column) const
{
    TBlock &block = *FBlocks[Block];
    if (FFetcher) {
        const int first = Block * BlockSize;
        // The last block may be short: with 600 rows, block 2 starts at 512 and asks for 88 rows.
        const int count = qMin(BlockSize, FRowCount - first);
        QString *texts = block.Texts[Column];
        FFetcher(first, count, Column == 0 ? texts : nullptr, Column == 1 ? texts : nullptr);
        if (--FUnfetched == 0)
            FFetcher = nullptr;
    }
    // Set even without a fetcher, so a column left by a dropped fetcher stays blank and is not
    // asked again.
    block.Fetched[Column] = true;
}

QStringList TSheetModel::Translations() const
{
    QStringList texts;
    texts.reserve(FRowCount);
    // Reads, through the fetcher, every translation column not read yet.
    for (int row = 0; row < FRowCount; ++row)
        texts.append(Text(row, 1));
    return texts;
}

QString TSheetModel::Original(int Row) const
{
    // Out of range gives an empty string instead of indexing past the blocks.
    return Row >= 0 && Row < FRowCount ? Text(Row, 0) : QString();
}

QString TSheetModel::Translation(int Row) const
{
    return Row >= 0 && Row < FRowCount ? Text(Row, 1) : QString();
}

int TSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FRowCount;
}

int TSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TSheetModel::data(const QModelIndex &index, int role) const
{
    // Display and edit roles share the text; other roles get an empty variant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Text(index.row(), index.column());
}

bool TSheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    QString &cell = Text(index.row(), 1);
    // An unchanged text succeeds without any signal, so no edit is reported.
    if (cell == text)
        return true;
    // The cell takes the new text in place; the old one is kept for translationChanged, emitted
    // after dataChanged.
    const QString before = std::exchange(cell, text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit translationChanged(index.row(), before);
    return true;
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Vertical headers are empty; any section other than 0 gets the translation title with its
    // note.
    return section == 0 ? QStringLiteral("Original") : QStringLiteral("Traduction") + FTitleNote;
}

void TSheetModel::SetTitleNote(const QString &Note)
{
    if (FTitleNote == Note)
        return;
    FTitleNote = Note;
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

Qt::ItemFlags TSheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The reference text is shown, never selected nor edited.
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
