/*
 * Test scaffolding shared by the action tests: a fixture on StarterFixture that keeps its own
 * handles on the Risk and Event files, and helpers that write and read Action rows directly and
 * that fill an ActionEditor. Tests store rows with addAction and drive an editor with setDate and
 * fillRequired. They then check the files with storedAction and actionCount, each of which opens
 * its own Recordset, so it reads what was written rather than what an editor or list holds.
 */
#pragma once

#include "actioneditor.h"
#include "conventions.h"
#include "datadirectory.h"
#include "datebox.h"
#include "dialoghost.h"
#include "fieldbinder.h"
#include "messenger.h"
#include "recordset.h"
#include "sections.h"
#include "session.h"
#include "starterfixture.h"
#include "viewchecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace aldmere::test {

// A fresh starter data set with the Risk and Event files open, recorded
// messages and scripted dialogs.
struct ActionsFixture : StarterFixture {
    std::unique_ptr<Database> risk;
    std::unique_ptr<Database> event;

    // The level sets the session's access rights; the deletion tests pass lower levels. Base
    // classes are built before members, so the files open only after StarterFixture has made the
    // data set.
    explicit ActionsFixture(const QString &level = Session::levelAdministrator())
        : StarterFixture(level), risk(open(DbFile::Risk)), event(open(DbFile::Event))
    {
    }

    // The ID of the section's first entry (the starter data holds one).
    qint64 entryId(Section section)
    {
        // Any section other than Event reads the Risk file.
        Database &db = section == Section::Event ? *event : *risk;
        Recordset entries(db);
        entries.open(sectionInfo(section).entryTable, {}, {QStringLiteral("ID")});
        // The set is opened with no criteria, so this is the ID of the row the set lands on; the
        // starter data holds just one entry per section.
        return entries.value(QStringLiteral("ID")).toLongLong();
    }

    // Stores an action directly; gives its ID1.
    static qint64 addAction(Database &db, qint64 id, const QString &title, const QDate &byDate = {},
                            const QVariant &value = {})
    {
        Recordset rows(db);
        // Opened on ID -1 so that no existing action is loaded; the set exists only to add a row.
        rows.open(QStringLiteral("Action"), Criteria::equals(QStringLiteral("ID"), -1));
        rows.addNew();
        rows.setValue(QStringLiteral("ID"), id);
        rows.setValue(QStringLiteral("Action_Title"), title);
        // Each date is stored twice, as display text and as a sortable companion in the field
        // ending in _. 5 January 1997 becomes "05,Jan,1997" and "1997,01,05"; an invalid byDate
        // stores the empty pair, which gives an undated action.
        const DatePair pair = byDate.isValid() ? DatePair::fromDate(byDate) : DatePair::empty();
        rows.setValue(QStringLiteral("Action_By_Date"), pair.display);
        rows.setValue(QStringLiteral("Action_By_Date_"), pair.sortable);
        rows.setValue(QStringLiteral("Action_Value"), value);
        // A failed write ends the whole run with the error instead of handing back a wrong ID.
        // moveToLastAdded puts the set on the new row so that its ID1 can be read.
        if (!rows.update() || !rows.moveToLastAdded())
            qFatal("%s", qPrintable(rows.lastError()));
        // ID1 is not set above; the stored row gets it.
        return rows.value(QStringLiteral("ID1")).toLongLong();
    }

    // A field of a stored action, read afresh.
    static QString storedAction(Database &db, qint64 id1, const QString &field)
    {
        Recordset rows(db);
        rows.open(QStringLiteral("Action"), Criteria::equals(QStringLiteral("ID1"), id1));
        return rows.text(field);
    }
    static qint64 actionCount(Database &db, qint64 id)
    {
        // A failed count gives -1, which no test expects, so the failure shows up as a mismatch
        // rather than as zero.
        return db.count(QStringLiteral("Action"), Criteria::equals(QStringLiteral("ID"), id)).value_or(-1);
    }

};

inline void setDate(FieldBinder &binder, const QString &field, const QDate &date)
{
    // Sets both halves of the date in the DateBox at once; an invalid date clears both. The field
    // must be bound to a DateBox.
    const DatePair pair = date.isValid() ? DatePair::fromDate(date) : DatePair::empty();
    qobject_cast<DateBox *>(binder.widget(field))->setPair(pair.display, pair.sortable);
}

// Fills the five fields an action cannot be saved without.
inline void fillRequired(ActionEditor &editor, const QString &title = QStringLiteral("Fit guard"),
                         const QDate &byDate = QDate(1997, 1, 5))
{
    // The default by-date, 5 January 1997, is the date the tests expect at the start of a summary,
    // as in "05,Jan,1997 - 12 - T - ".
    editor.setText(QStringLiteral("Action_By"), QStringLiteral("Mr A Smith 000000000001"));
    setDate(editor.binder(), QStringLiteral("Action_By_Date"), byDate);
    editor.setText(QStringLiteral("Action_Title"), title);
    editor.setText(QStringLiteral("Action_Required"), QStringLiteral("Guard the press"));
    setDate(editor.binder(), QStringLiteral("Action_Raised_Date"), QDate(1996, 12, 1));
}

} // namespace aldmere::test
