#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace aldmere {

class ActionList;
class Database;
class FieldBinder;
class Recordset;
class Session;

// FMEA: the Risk entry's actions, its conclusion and notes, and who closed it
// and when. It edits the entry's Notes row (whose Notes field the hazard view
// shows as "Key Notes") and lists its actions on Risk.MDB.
class FmeaView : public QDialog
{
    Q_OBJECT

public:
    FmeaView(Session &session, Database &riskDb, qint64 entryId, const QString &reference, QWidget *parent = nullptr);
    ~FmeaView() override;

    // Finds the entry's Notes row and fills the view and the action list;
    // without the row nothing is shown and *missingMessage says why.
    bool load(QString *missingMessage);
    // "&Close": writes the Notes fields back, even unchanged, and hides the view.
    bool closeView();

    void pickFor(const QString &field);
    // Runs before the people list opens (the Human entry is written back).
    void setBeforePeopleList(std::function<bool()> hook);

    FieldBinder &binder() const { return *m_binder; }
    ActionList &actions() const { return *m_actions; }
    qint64 entryId() const { return m_entryId; }
    QString reference() const { return m_reference; }

    // The title the Risk panel gives the view.
    static QString titleFor(const QString &reference);
    static QString missingNotesMessage() { return QStringLiteral(" - Risk 'Notes' Database Relation Missing"); }

    // Leaving by Escape writes like "&Close".
    void reject() override;

private:
    void build();

    Session &m_session;
    Database &m_db;
    qint64 m_entryId;
    QString m_reference;
    std::unique_ptr<Recordset> m_notes;
    FieldBinder *m_binder;
    ActionList *m_actions;
    std::function<bool()> m_beforePeople;
};

} // namespace aldmere
