#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace aldmere {

// The rows a list view shows, held as plain texts: long lists fill at once
// and no database cursor stays open behind the view.
class ListRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ListRowsModel(const QStringList &headers, QObject *parent = nullptr);

    void setRows(QList<QStringList> rows);
    const QList<QStringList> &rows() const { return m_rows; }
    // The first column of a row: the value a choice gives.
    QString value(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

} // namespace aldmere
