/*
 * Shows rows of strings through a ListRowsModel the view owns, as a flat, read-only list with one
 * whole row selected at a time. Clicks, when m_choosesOnClick is set, and activation both turn
 * into rowChosen with the row number. The remaining methods pass through to the model or read and
 * set the selection.
 */
#include "choicelistview.h"

#include "listrowsmodel.h"

#include <QHeaderView>

namespace aldmere {

ChoiceListView::ChoiceListView(const QStringList &headers, const QString &accessibleName, QWidget *parent)
    : QTreeView(parent), m_model(new ListRowsModel(headers, this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps long lists quick to fill
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A single column such as {"Data"} shows no header; two or more columns show one.
    setHeaderHidden(headers.size() < 2);
    setAccessibleName(accessibleName);
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (m_choosesOnClick)
            emit rowChosen(index.row());
    });
    // Activation emits rowChosen whatever setChoosesOnClick was given.
    connect(this, &QTreeView::activated, this, [this](const QModelIndex &index) { emit rowChosen(index.row()); });
}

void ChoiceListView::setRows(QList<QStringList> rows)
{
    m_model->setRows(std::move(rows));
}

const QList<QStringList> &ChoiceListView::rows() const
{
    return m_model->rows();
}

int ChoiceListView::rowCount() const
{
    return m_model->rowCount();
}

QString ChoiceListView::value(int row) const
{
    return m_model->value(row);
}

QStringList ChoiceListView::values() const
{
    QStringList out;
    const int n = rowCount();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << m_model->value(i);
    return out;
}

void ChoiceListView::selectRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    setCurrentIndex(index);
    // Selecting with ClearAndSelect and Rows leaves exactly this row selected, which is what
    // selectedRow reads back.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ChoiceListView::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    // With single selection at most one row is selected, so the first is the only one.
    return selected.isEmpty() ? -1 : selected.first().row();
}

} // namespace aldmere
