#pragma once

#include "paneldef.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace aldmere {

class FieldBinder;
class Recordset;
class Session;

// The boxes of one section's current entry, made from the panel's field table.
class SectionPanel : public QWidget
{
    Q_OBJECT

public:
    SectionPanel(Session &session, const PanelDef &def, QWidget *parent = nullptr);

    Section section() const { return m_def.section; }
    const PanelDef &definition() const { return m_def; }
    FieldBinder &binder() const { return *m_binder; }

    void load(const Recordset &entries);
    // Writes every box into the current row of `entries` (not yet updated).
    bool save(Recordset &entries);

    QWidget *box(const QString &field) const;
    void focusFirstBox();
    QPushButton *button(const QString &caption) const;
    // Sets the caption of the row holding `field` (the organisation's User1 caption).
    void setRowCaption(const QString &field, const QString &caption);
    void setTitles(const QStringList &titles); // the Human title drop-down

signals:
    void nameEdited(); // Lastname, Firstname or title of a Human entry

protected:
    QWidget *fieldsArea() const { return m_fields; }

private:
    Session &m_session;
    PanelDef m_def;
    FieldBinder *m_binder;
    QWidget *m_fields;
    QHash<QString, QLabel *> m_rowLabels;
    QList<QPushButton *> m_buttons;
};

} // namespace aldmere
