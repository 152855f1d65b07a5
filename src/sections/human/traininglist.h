#pragma once

#include <QWidget>

#include <memory>

class QListWidget;
class QPushButton;

namespace aldmere {

class Database;
class Recordset;
class Session;

// A person's training records as one summary line each, in by-date order,
// with New, Edit and Delete. Each line keeps its record's ID1, so a record is
// found by its number, whatever its course title holds.
class TrainingList : public QWidget
{
    Q_OBJECT

public:
    explicit TrainingList(Session &session, QWidget *parent = nullptr);
    ~TrainingList() override;

    // Opens the person's working set on `db` and fills the list.
    void setEntry(Database &db, qint64 entryId);
    // Opens the working set again and shows its lines.
    void fill();

    QStringList lines() const;
    int lineCount() const;
    void selectLine(int index); // -1 clears the selection
    QString selectedLine() const;

    // The buttons, and a double click for Edit.
    void newRecord();
    void editRecord();
    void deleteRecord();

    QListWidget *listView() const { return m_view; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

    static constexpr int maxLines = 20;

private:
    // Makes the record of the selected line current; false when it is gone.
    bool findSelected();
    void runEditor(bool adding);

    Session &m_session;
    Database *m_db = nullptr;
    qint64 m_entryId = -1;
    std::unique_ptr<Recordset> m_working;
    QListWidget *m_view;
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_delete;
};

} // namespace aldmere
