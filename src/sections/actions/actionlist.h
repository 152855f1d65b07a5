#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QTreeWidget;

namespace aldmere {

class Database;
class Recordset;
class Session;

// The actions of one entry, by their by-date, with New, Edit and Delete.
// It works on whichever file it is pointed at (Risk.MDB or Event.MDB), so the
// Risk action tracking and the Event investigation share it.
class ActionList : public QWidget
{
    Q_OBJECT

public:
    explicit ActionList(Session &session, QWidget *parent = nullptr);
    ~ActionList() override;

    // Opens the entry's working set on `db` and fills the list.
    bool setEntry(Database &db, qint64 entryId);
    qint64 entryId() const { return m_entryId; }
    void refresh();

    // The rows shown: By Date, Completed Date, Action Ref, Action Title.
    int rowCount() const;
    QStringList row(int index) const;
    QStringList references() const; // the Action Ref column
    void selectRow(int index);      // -1 clears the selection
    QString selectedReference() const;

    // The buttons beside the list, and a double click for Edit.
    void newAction();
    void editAction();
    void deleteAction();

    // Runs before any people list opens (the Human entry is written back).
    void setBeforePeopleList(std::function<bool()> hook) { m_beforePeople = std::move(hook); }

    Recordset *workingSet() const { return m_working.get(); }
    QTreeWidget *listView() const { return m_view; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

    static QString headingLine();

private:
    void runEditor(bool adding);

    Session &m_session;
    Database *m_db = nullptr;
    qint64 m_entryId = -1;
    std::unique_ptr<Recordset> m_working;
    QTreeWidget *m_view;
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_delete;
    std::function<bool()> m_beforePeople;
};

} // namespace aldmere
