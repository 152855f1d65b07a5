#pragma once

#include "duelist.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace aldmere {

// Sections > What Is Due: one list of what is overdue or due soon across the
// four sections, filtered by section and by whom it is for. Enter or a double
// click on a line closes the view with that line chosen.
class DueView : public QDialog
{
    Q_OBJECT

public:
    explicit DueView(QWidget *parent = nullptr);

    void setItems(const QList<DueItem> &items, int horizonDays);
    // Empty texts show everything.
    void setSectionFilter(const QString &section);
    void setPersonFilter(const QString &person);

    // The line chosen by Enter, a double click or Go To.
    std::optional<DueItem> chosen() const { return m_chosen; }

    int visibleRowCount() const;
    QStringList visibleRow(int index) const;
    QTreeWidget *list() const { return m_list; }
    QComboBox *sectionFilter() const { return m_sections; }
    QComboBox *personFilter() const { return m_people; }

    static QString everyone() { return QStringLiteral("(Everyone)"); }
    static QString allSections() { return QStringLiteral("(All sections)"); }

private:
    void applyFilters();
    void choose();

    QList<DueItem> m_items;
    std::optional<DueItem> m_chosen;
    QLabel *m_heading;
    QComboBox *m_sections;
    QComboBox *m_people;
    QTreeWidget *m_list;
};

} // namespace aldmere
