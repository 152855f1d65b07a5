#pragma once

#include <QList>
#include <QStringList>
#include <QTreeView>

namespace aldmere {

class ListRowsModel;

// The list of the three choosing views: rows of texts, one selected at a time,
// a single click on a row choosing it.
class ChoiceListView : public QTreeView
{
    Q_OBJECT

public:
    // One header per column; a single column is shown without a header.
    ChoiceListView(const QStringList &headers, const QString &accessibleName, QWidget *parent = nullptr);

    void setRows(QList<QStringList> rows);
    const QList<QStringList> &rows() const;
    int rowCount() const;
    QString value(int row) const; // the first column
    QStringList values() const;

    // Whether a single click chooses (the default); a double click or Enter always does.
    void setChoosesOnClick(bool chooses) { m_choosesOnClick = chooses; }

    void selectRow(int row); // out of range clears the selection
    int selectedRow() const; // -1 when none

signals:
    void rowChosen(int row);

private:
    ListRowsModel *m_model;
    bool m_choosesOnClick = true;
};

} // namespace aldmere
