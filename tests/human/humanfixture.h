#pragma once

#include "conventions.h"
#include "datadirectory.h"
#include "datebox.h"
#include "dialoghost.h"
#include "humanviews.h"
#include "messenger.h"
#include "recordset.h"
#include "sections.h"
#include "session.h"
#include "starterdata.h"
#include "starterset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace aldmere::test {

using Values = QList<QPair<QString, QVariant>>;

// A fresh starter data set with its one Human entry, the Human views over it,
// recorded messages and scripted dialogs.
struct HumanFixture {
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session{messages, dialogs};
    std::unique_ptr<Database> humanDb;
    std::unique_ptr<Database> userDb;
    std::unique_ptr<HumanViews> views;
    qint64 entryId = -1;

    explicit HumanFixture(const QString &level = Session::levelAdministrator())
    {
        session.programDirectory = dir.filePath("program");
        session.dataDirectory = dir.filePath("data");
        session.userName = QStringLiteral("Ann");
        session.userLevel = level;
        QDir().mkpath(session.programDirectory);
        // The pictures the build puts beside the programs, so that views are laid out as shipped.
        const QDir built(QCoreApplication::applicationDirPath());
        for (const char *picture : {"Binder32.bmp", "Dir.ico", "Dir_r.ico"})
            QFile::copy(built.filePath(picture), QDir(session.programDirectory).filePath(picture));
        copyStarterSet(session.dataDirectory);
        humanDb = open(DbFile::Human);
        userDb = open(DbFile::User);
        Recordset entries(*humanDb);
        if (!openEntries(entries, Section::Human) || !entries.hasCurrent())
            qFatal("no Human entry");
        entryId = entries.value("ID").toLongLong();
        views = std::make_unique<HumanViews>(session, *humanDb, *userDb);
    }

    static QString pristineData() { return pristineStarterSet(); }

    std::unique_ptr<Database> open(DbFile file)
    {
        QString error;
        auto db = DataDirectory(session.dataDirectory).open(file, Database::Mode::ReadWrite, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    // Writes fields of the entry's row of `table` through a handle of its own, as another user would.
    void write(const QString &table, const Values &values, DbFile file = DbFile::Human)
    {
        auto db = open(file);
        Recordset rs(*db);
        const bool ok = file == DbFile::Human ? rs.open(table, Criteria::equals("ID", entryId)) : rs.open(table);
        if (!ok || !rs.hasCurrent())
            qFatal("no row in %s", qPrintable(table));
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        if (!rs.update())
            qFatal("%s", qPrintable(rs.lastError()));
    }
    QVariant stored(const QString &table, const QString &field)
    {
        auto db = open(DbFile::Human);
        Recordset rs(*db);
        rs.open(table, Criteria::equals("ID", entryId));
        return rs.value(field);
    }
    QString storedText(const QString &table, const QString &field) { return stored(table, field).toString(); }
    void removeRow(const QString &table)
    {
        auto db = open(DbFile::Human);
        Recordset rs(*db);
        if (!rs.open(table, Criteria::equals("ID", entryId)) || !rs.deleteCurrent())
            qFatal("cannot delete from %s", qPrintable(table));
    }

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

    QString said(const QString &text) const { return QLatin1Char(' ') + session.userName + text; }
    QString lastMessage() const { return messages.lastText(); }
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
