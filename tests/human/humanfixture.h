#pragma once

#include "conventions.h"
#include "datebox.h"
#include "entryfixture.h"
#include "humanviews.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

namespace aldmere::test {

// A fresh starter data set with its one Human entry, the Human views over it,
// recorded messages and scripted dialogs.
struct HumanFixture : EntryFixture {
    std::unique_ptr<Database> &humanDb = sectionDb;
    std::unique_ptr<Database> userDb;
    std::unique_ptr<HumanViews> views;

    explicit HumanFixture(const QString &level = Session::levelAdministrator())
        : EntryFixture(Section::Human, level)
    {
        // The pictures the build puts beside the programs, so that views are laid out as shipped.
        const QDir built(QCoreApplication::applicationDirPath());
        for (const char *picture : {"Binder32.bmp", "Dir.ico", "Dir_r.ico"})
            QFile::copy(built.filePath(picture), QDir(session.programDirectory).filePath(picture));
        userDb = open(DbFile::User);
        views = std::make_unique<HumanViews>(session, *humanDb, *userDb);
    }

    // Writes fields of the entry's row of `table` (or the first row of a table
    // of another file) through a handle of its own, as another user would.
    void write(const QString &table, const Values &values, DbFile in = DbFile::Human)
    {
        writeRow(table, values, in == DbFile::Human ? ofEntry() : Criteria{}, in);
    }
    QVariant stored(const QString &table, const QString &field) { return storedValue(table, field, ofEntry()); }
    QString storedText(const QString &table, const QString &field) { return stored(table, field).toString(); }

    // Stores a training record of the entry as the editor would have; gives its ID1.
    qint64 addTraining(const QString &title, const QDate &byDate, const QDate &completed = {})
    {
        auto db = open(DbFile::Human);
        Recordset rs(*db);
        rs.openForAdding("Training");
        const DatePair by = DatePair::fromDate(byDate);
        const DatePair done = completed.isValid() ? DatePair::fromDate(completed) : DatePair::empty();
        rs.addNew();
        rs.setValue("ID", entryId);
        rs.setValue("Training_Course_Title", title);
        rs.setValue("Trained_By_Date", by.display);
        rs.setValue("Trained_By_Date_", by.sortable);
        rs.setValue("Training_Date_Completed", done.display);
        rs.setValue("Training_Date_Completed_", done.sortable);
        if (!rs.update() || !rs.moveToLastAdded())
            qFatal("%s", qPrintable(rs.lastError()));
        const qint64 id1 = rs.value("ID1").toLongLong();
        rs.setValue("RefNo_Date_Training",
                    by.display + " - " + QString::number(id1) + " - " + title + " - " + done.display);
        if (!rs.update())
            qFatal("%s", qPrintable(rs.lastError()));
        return id1;
    }
    QString storedTraining(qint64 id1, const QString &field)
    {
        auto db = open(DbFile::Human);
        Recordset rs(*db);
        rs.open("Training", Criteria::equals("ID1", id1));
        return rs.text(field);
    }
    qint64 trainingCount()
    {
        auto db = open(DbFile::Human);
        return db->count("Training", Criteria::equals("ID", entryId)).value_or(-1);
    }
};

// A scripted step that runs against the open view of the expected type.
template <typename View> ScriptedDialogHost::Step onView(std::function<int(View &)> step)
{
    return [step](QDialog &dialog) {
        auto *view = qobject_cast<View *>(&dialog);
        if (!view) {
            qWarning("unexpected view %s", dialog.metaObject()->className());
            return int(QDialog::Rejected);
        }
        return step(*view);
    };
}

// A step that works in the open detail view, then closes it as Close does.
template <typename View> ScriptedDialogHost::Step thenClose(std::function<void(View &)> step)
{
    return onView<View>([step](View &view) {
        step(view);
        if (view.isOpenOnRows())
            view.closeView();
        return int(QDialog::Accepted);
    });
}

inline void setDate(DateBox *box, const QDate &date)
{
    const DatePair pair = date.isValid() ? DatePair::fromDate(date) : DatePair::empty();
    box->setPair(pair.display, pair.sortable);
}

} // namespace aldmere::test
