#pragma once

#include "entryfixture.h"
#include "eventviews.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <memory>

namespace aldmere::test {

// A fresh starter data set with its one Event entry, the Event views over it,
// recorded messages and scripted dialogs.
struct EventFixture : EntryFixture {
    std::unique_ptr<Database> &eventDb = sectionDb;
    std::unique_ptr<EventViews> views;

    explicit EventFixture(const QString &level = Session::levelAdministrator())
        : EntryFixture(Section::Event, level)
    {
        // ALDMERE_PROGRAM_DIR points at the built pictures, for screenshots.
        session.programDirectory = qEnvironmentVariable("ALDMERE_PROGRAM_DIR", session.programDirectory);
        views = std::make_unique<EventViews>(session, *eventDb);
    }

    void write(const QString &table, const Values &values, const Criteria &where) { writeRow(table, values, where); }
    void write(const QString &table, const Values &values) { writeRow(table, values, ofEntry()); }
    QString stored(const QString &table, const QString &field, const Criteria &where)
    {
        return storedValue(table, field, where).toString();
    }
    QString stored(const QString &table, const QString &field) { return stored(table, field, ofEntry()); }

    // A person row as the list's add leaves it, with a counter of our choosing
    // when one is given.
    void addPerson(PersonKind kind, const QString &name, qint64 counter = -1, qint64 id = -1)
    {
        const QString table = PersonView::tableName(kind);
        auto db = open(DbFile::Event);
        if (counter < 0) {
            Recordset rs(*db);
            rs.openForAdding(table);
            rs.addNew();
            rs.setValue("ID", id < 0 ? entryId : id);
            if (!rs.update() || !rs.moveToLastAdded())
                qFatal("%s", qPrintable(rs.lastError()));
            counter = rs.value("ID_List").toLongLong();
        } else if (!db->exec(QStringLiteral("INSERT INTO %1 (ID, ID_List) VALUES (?, ?)").arg(table),
                             {id < 0 ? entryId : id, counter})) {
            qFatal("cannot insert into %s", qPrintable(table));
        }
        const QString full = PersonView::prefix(kind) + QStringLiteral("%1").arg(counter, 8, 10, QLatin1Char('0'));
        write(table, {{"ID_List_Full", full}, {PersonView::nameField(kind), name}},
              Criteria::equals("ID_List", counter));
    }
    qint64 personCount(PersonKind kind)
    {
        auto db = open(DbFile::Event);
        return db->count(PersonView::tableName(kind), Criteria::equals("ID", entryId)).value_or(-1);
    }
};

// With ALDMERE_SHOTS set to a folder, saves a picture of `w` there, to be looked at.
inline void saveShot(QWidget &w)
{
    const QString shots = qEnvironmentVariable("ALDMERE_SHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath(w.objectName() + QStringLiteral(".png")));
}

// Runs `step` in the next view opened (of type View), then closes it as Close does.
template <typename View> void inView(EventFixture &f, std::function<void(View &)> step)
{
    f.dialogs.then([step](QDialog &d) {
        auto *view = qobject_cast<View *>(&d);
        if (!view) {
            qWarning("unexpected view %s", d.metaObject()->className());
            return int(QDialog::Rejected);
        }
        step(*view);
        if (view->isVisible() || view->isOpenOnRows())
            view->closeView();
        return int(QDialog::Accepted);
    });
}

// Runs `step` in the next dialog opened, of type Dialog.
template <typename Dialog> void onDialog(EventFixture &f, std::function<int(Dialog &)> step)
{
    f.dialogs.then([step](QDialog &d) {
        auto *dialog = qobject_cast<Dialog *>(&d);
        if (!dialog) {
            qWarning("unexpected dialog %s", d.metaObject()->className());
            return int(QDialog::Rejected);
        }
        return step(*dialog);
    });
}

} // namespace aldmere::test
