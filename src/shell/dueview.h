#pragma once

#include "duelist.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QTreeView;

namespace aldmere {

// The lines of What Is Due behind the view: each cell is made when it is
// drawn, and a filter leaves the lines in place and only picks which show.
class DueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(QList<DueItem> items);
    const QList<DueItem> &items() const { return m_items; }
    // An empty section or person shows every line; people are matched
    // trimmed and in any case.
    void setFilter(const QString &section, const QString &person);

    const DueItem &shownItem(int row) const { return m_items[m_shown[size_t(row)]]; }
    // The row showing the line of m_items at `index`, or -1.
    int rowOf(qsizetype index) const;
    qsizetype indexAt(int row) const { return m_shown[size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<DueItem> m_items;
    std::vector<qsizetype> m_shown; // indexes into m_items, in order
    QStringList m_captions = dueCaptions();
};

// Sections > What Is Due: one list of what is overdue or due soon across the
// four sections, filtered by section and by whom it is for. Enter or a double
// click on a line closes the view with that line chosen.
class DueView : public QDialog
{
    Q_OBJECT

public:
    explicit DueView(QWidget *parent = nullptr);

    void setItems(QList<DueItem> items, int horizonDays);
    // Empty texts show everything.
    void setSectionFilter(const QString &section);
    void setPersonFilter(const QString &person);

    // The line chosen by Enter, a double click or Go To.
    std::optional<DueItem> chosen() const { return m_chosen; }

    int visibleRowCount() const;
    QStringList visibleRow(int index) const;
    QTreeView *list() const { return m_list; }
    QComboBox *sectionFilter() const { return m_sections; }
    QComboBox *personFilter() const { return m_people; }

    static QString everyone() { return QStringLiteral("(Everyone)"); }
    static QString allSections() { return QStringLiteral("(All sections)"); }

private:
    void applyFilters();
    void choose();

    std::optional<DueItem> m_chosen;
    DueModel *m_model;
    QLabel *m_heading;
    QComboBox *m_sections;
    QComboBox *m_people;
    QTreeView *m_list;
};

} // namespace aldmere
