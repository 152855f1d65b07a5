#pragma once

#include "fieldkind.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

#include <functional>

class QWidget;

namespace aldmere {

class Recordset;
class Session;

// Makes the boxes of a view from its field table, loads the current row of a
// record set into them and writes them back. Every box carries its label as
// accessible name; date pairs carry their hidden companion; hidden fields are
// kept and written back unchanged.
class FieldBinder : public QObject
{
    Q_OBJECT

public:
    // `callerKeyPrefix` names the view to the calendar and the picker.
    FieldBinder(Session &session, const QString &callerKeyPrefix, QObject *parent = nullptr);

    // Makes the box for one field (nullptr for a hidden field).
    QWidget *add(const FieldSpec &spec, QWidget *parent);
    QWidget *widget(const QString &field) const;
    const FieldSpec *spec(const QString &field) const;
    const QList<FieldSpec> &specs() const { return m_specs; }

    QString text(const QString &field) const;
    void setText(const QString &field, const QString &value);
    // The companion text of a date pair.
    QString companion(const QString &field) const;

    void load(const Recordset &rs);
    bool save(Recordset &rs) const;

    void setReferenceChangesAllowed(bool allowed);
    // For data that cannot be written: every box shows, none takes a change,
    // boxes added later included.
    void setReadOnly();
    void setReferenceRefusal(std::function<void()> refusal);

signals:
    void edited(const QString &field);         // the user changed a box
    void pickRequested(const QString &field); // a list button was pressed

private:
    static void makeReadOnly(QWidget *box);
    QVariant boxValue(const FieldSpec &spec) const;
    void setBoxValue(const FieldSpec &spec, const QVariant &value);

    Session &m_session;
    QString m_keyPrefix;
    QList<FieldSpec> m_specs;
    QHash<QString, QWidget *> m_widgets;
    QHash<QString, QVariant> m_hidden;
    std::function<void()> m_refusal;
    bool m_readOnly = false;
};

} // namespace aldmere
