#pragma once

#include "criteria.h"
#include "detailview.h"

namespace aldmere {

// An event's persons come in two kinds, each with its table, view and prefix.
enum class PersonKind { Injured, Witness };

// EInjury and EWitness: one injured person or witness of an event, one row of
// Injured or Witness. The row is found by its person reference (or, just
// after it was added, by its counter); the tabs and fields are data per kind.
class PersonView : public DetailView
{
    Q_OBJECT

public:
    PersonView(Session &session, Database &eventDb, PersonKind kind, QWidget *parent = nullptr);

    PersonKind kind() const { return m_kind; }
    static QString tableName(PersonKind kind);
    static QString nameField(PersonKind kind);
    static QChar prefix(PersonKind kind);
    static QString titleFor(PersonKind kind, const QString &reference);
    static QString missingMessage(PersonKind kind);
    // "J" or "W", then the counter padded to eight digits; "Limit Reached" beyond.
    static QString personReference(PersonKind kind, const QString &counter);
    static QString limitReached() { return QStringLiteral("Limit Reached"); }

    // The row the next load opens.
    void setPerson(const Criteria &find) { m_find = find; }

protected:
    std::unique_ptr<Recordset> openRow(const QString &table) override;
    QString deletedName(const QString &table) const override;
    // A person added again gets a reference of its own new counter.
    bool addRowAsNew(const QString &table, Recordset &row) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(const QString &field);

    PersonKind m_kind;
    QString m_keyPrefix;
    Criteria m_find;
};

} // namespace aldmere
