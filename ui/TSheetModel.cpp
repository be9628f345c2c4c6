#include "TSheetModel.h"

TSheetModel::TSheetModel(QObject *parent) : QAbstractTableModel(parent)
{
    FOriginals.append(QString());
    FTranslations.append(QString());
}

void TSheetModel::SetRows(QStringList Originals, QStringList Translations)
{
    // One reset for the whole sheet: a signal per row would make large sheets crawl.
    beginResetModel();
    FOriginals = std::move(Originals);
    FTranslations = std::move(Translations);
    while (FTranslations.size() < FOriginals.size())
        FTranslations.append(QString());
    FTranslations.resize(FOriginals.size());
    if (FOriginals.isEmpty()) {
        FOriginals.append(QString());
        FTranslations.append(QString());
    }
    endResetModel();
}

void TSheetModel::Clear()
{
    SetRows({}, {});
}

QStringList TSheetModel::Translations() const
{
    return FTranslations;
}

QString TSheetModel::Original(int Row) const
{
    return FOriginals.value(Row);
}

QString TSheetModel::Translation(int Row) const
{
    return FTranslations.value(Row);
}

int TSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FOriginals.size());
}

int TSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return index.column() == 0 ? FOriginals.at(index.row()) : FTranslations.at(index.row());
}

bool TSheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    if (FTranslations.at(index.row()) == text)
        return true;
    FTranslations[index.row()] = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Original") : QStringLiteral("Traduction");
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
