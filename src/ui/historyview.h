#pragma once

#include "history.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QTreeWidget;

namespace aldmere {

class Database;
class Session;

// File > History: the lines of one entry, newest first, filtered by field.
class HistoryView : public QDialog
{
    Q_OBJECT

public:
    HistoryView(Database &db, qint64 entryId, const QString &title, QWidget *parent = nullptr);

    // Reads the lines; false and *error when the file cannot be read.
    bool load(QString *error);
    // Shows only the lines of `field`; empty for every field.
    void setFieldFilter(const QString &field);

    int visibleRowCount() const;
    QStringList visibleRow(int index) const;
    QTreeWidget *list() const { return m_list; }
    QComboBox *fieldFilter() const { return m_fields; }

    static QString allFields() { return QStringLiteral("(All fields)"); }

    // Opens the view of an entry modally, or says why it cannot.
    static void run(Session &session, Database *db, qint64 entryId, const QString &title, QWidget *parent);

private:
    Database &m_db;
    qint64 m_entryId;
    QComboBox *m_fields;
    QTreeWidget *m_list;
};

} // namespace aldmere
