#pragma once

#include "recordset.h"
#include "sections.h"

#include <QObject>

namespace aldmere {

class Database;
class ProgressGauge;
class SectionPanel;
class Session;

// One section's entries as the main window works on them: saving the current
// entry, the Human re-sort, stepping, adding and deleting.
class EntryController : public QObject
{
    Q_OBJECT

public:
    EntryController(Session &session, Database &db, Section section, SectionPanel &panel, ProgressGauge *gauge,
                    QObject *parent = nullptr);

    Section section() const { return m_section; }
    Recordset &entries() { return m_entries; }
    Database &database() { return m_db; }
    SectionPanel &panel() { return m_panel; }

    // Opens the entry set in the section's order and shows its last entry.
    bool open(QString *error);
    void close();
    // Shows the current entry in the panel.
    void show();

    // Writes the panel into the current entry. A refused write is settled
    // with the user (another user's delete or change, a locked file, ...);
    // false when the user chose to stay, with what was typed kept.
    bool save();
    // Writes the panel into the current entry without asking anything.
    bool trySave();
    // Saves the Human entry and re-sorts the set, keeping it current.
    bool resort();
    // What a move does first: the Human re-sort when a name changed, else a save.
    bool saveBeforeMove();

    void previous();
    void next();
    bool add();
    void remove();

signals:
    // The panel shows another entry, or the same one read again.
    void shown();

private:
    bool saveRow();
    bool writeEntry();
    void afterWrite();
    bool addTypedAsNew();
    void gauge(const QString &caption, int value);
    void gaugeDone();

    Session &m_session;
    Database &m_db;
    Section m_section;
    SectionPanel &m_panel;
    ProgressGauge *m_gauge;
    Recordset m_entries;
};

} // namespace aldmere
