#pragma once

#include "listcalls.h"
#include "listquery.h"
#include "recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;

namespace aldmere {

class Database;
class LimitedTextEdit;
class Session;

// EDITOR: adds, changes and deletes the values of the list the picker shows.
// Edits are written when another row becomes current and when it closes.
class ListEditor : public QDialog
{
    Q_OBJECT

public:
    // `shown` is what the picker last read: a list shown filtered is edited filtered.
    ListEditor(Session &session, Database &data, const ListCall &call, const ListQuery &shown,
               QWidget *parent = nullptr);

    int rowCount() const { return m_rows.count(); }
    bool hasCurrent() const { return m_rows.hasCurrent(); }

    QLineEdit *dataBox() const { return m_data; }
    QLabel *limitNote() const { return m_note; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    LimitedTextEdit *descriptionBox() const { return m_description; }
    QToolButton *linkButton() const { return m_link; }

    // The commands of the buttons and menus.
    void addEntry();
    void firstEntry();
    void previousEntry();
    void nextEntry();
    void lastEntry();
    void deleteEntry();
    void openLinks();
    void closeEditor();
    // Closing the window any other way writes pending edits too.
    void reject() override;

    // Writes the boxes to the current row when they differ from it.
    bool writePending();

    static constexpr int maximumEntries = 3000;
    static constexpr int descriptionLength = 250;

private:
    void buildView();
    void showCurrent();
    void limitDataBox();
    void finish();

    Session &m_session;
    Database &m_db;
    ListCall m_call;
    Recordset m_rows;
    QString m_linkTable; // the list a linked list's Description names a value of

    QLineEdit *m_data = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    LimitedTextEdit *m_description = nullptr;
    QToolButton *m_link = nullptr;
};

} // namespace aldmere
