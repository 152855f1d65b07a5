/*
 * Holds a list's rows as texts for a table view. setRows() replaces all rows inside a model reset,
 * so attached views drop their old indexes, and data() gives the same text for display and for
 * accessibility.
 */
#include "listrowsmodel.h"

namespace aldmere {

ListRowsModel::ListRowsModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers)
{
}

void ListRowsModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ListRowsModel::value(int row) const
{
    // A row out of range or with no columns gives empty text.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).isEmpty())
        return QString();
    return m_rows.at(row).first();
}

int ListRowsModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: only the invalid root index has rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant ListRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const QStringList &row = m_rows.at(index.row());
    // Rows shorter than the headers show empty cells for the missing columns.
    return index.column() < row.size() ? row.at(index.column()) : QString();
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers have text; vertical headers are left to the view's default.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return {};
}

} // namespace aldmere
