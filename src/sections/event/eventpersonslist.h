#pragma once

#include "personview.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace aldmere {

class Database;
class Session;

// ListE: the injured persons or the witnesses of one Event entry, one line
// each (person reference, a blank, the name), with add, edit and delete.
class EventPersonsList : public QDialog
{
    Q_OBJECT

public:
    // `view` edits the persons of this kind; it is kept by the caller.
    EventPersonsList(Session &session, Database &eventDb, PersonView &view, qint64 entryId,
                     const QString &entryReference, QWidget *parent = nullptr);

    static constexpr int maxPersons = 20;
    static QString listTitle(PersonKind kind);
    static QString unknownName() { return QStringLiteral("*** Unknown Name *** ?"); }

    void fillList();
    QStringList lines() const;
    void selectLine(int index); // -1 clears the selection

    void addPerson();
    void editPerson();
    void editLine(int index); // a double click
    void deletePerson();

    QListWidget *listView() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }

private:
    PersonKind kind() const { return m_view.kind(); }
    QString table() const { return PersonView::tableName(kind()); }
    void runView(const Criteria &find);

    Session &m_session;
    Database &m_db;
    PersonView &m_view;
    qint64 m_entryId;
    QString m_entryReference;
    QListWidget *m_list;
    QPushButton *m_add;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QPushButton *m_close;
};

} // namespace aldmere
