#pragma once

#include "coshhviews.h"
#include "datadirectory.h"
#include "griddefinition.h"
#include "recordset.h"
#include "sections.h"
#include "session.h"
#include "starterdata.h"
#include "starterset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace aldmere::test {

using Values = QList<QPair<QString, QVariant>>;

// A fresh starter data set with its one COSHH entry, the COSHH views over it,
// recorded messages and scripted dialogs.
struct CoshhFixture {
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session{messages, dialogs};
    std::unique_ptr<Database> coshhDb;
    std::unique_ptr<CoshhViews> views;
    qint64 entryId = -1;
    QString reference;

    CoshhFixture()
    {
        session.programDirectory = dir.filePath("program");
        session.dataDirectory = dir.filePath("data");
        session.userName = QStringLiteral("Ann");
        QDir().mkpath(session.programDirectory);
        copyStarterSet(session.dataDirectory);
        coshhDb = open(DbFile::COSHH);
        Recordset entries(*coshhDb);
        if (!openEntries(entries, Section::COSHH) || !entries.hasCurrent())
            qFatal("no COSHH entry");
        entryId = entries.value("ID").toLongLong();
        reference = entries.text("COSHH_Reference");
        makeViews();
    }

    // Views read the grid definition when they are made.
    void makeViews() { views = std::make_unique<CoshhViews>(session, *coshhDb); }

    static QString pristineData() { return pristineStarterSet(); }

    std::unique_ptr<Database> open(DbFile file)
    {
        QString error;
        auto db = DataDirectory(session.dataDirectory).open(file, Database::Mode::ReadWrite, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    // Opens the substance view for the entry and runs `step` in it before closing it.
    bool inView(const std::function<void(CoshhView &)> &step)
    {
        dialogs.then([step](QDialog &d) {
            auto &view = static_cast<CoshhView &>(d);
            step(view);
            if (view.isOpenOnRows())
                view.closeView();
            return int(QDialog::Accepted);
        });
        return views->openDetails(entryId, reference);
    }

    // Writes fields of the entry's row through a handle of its own, as another program would.
    void write(const QString &table, const Values &values)
    {
        auto db = open(DbFile::COSHH);
        Recordset rs(*db);
        if (!rs.open(table, Criteria::equals("ID", entryId)) || !rs.hasCurrent())
            qFatal("no row in %s", qPrintable(table));
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        if (!rs.update())
            qFatal("%s", qPrintable(rs.lastError()));
    }
    QVariant stored(const QString &table, const QString &field)
    {
        auto db = open(DbFile::COSHH);
        Recordset rs(*db);
        rs.open(table, Criteria::equals("ID", entryId));
        return rs.value(field);
    }
    void removeRow(const QString &table)
    {
        auto db = open(DbFile::COSHH);
        Recordset rs(*db);
        if (!rs.open(table, Criteria::equals("ID", entryId)) || !rs.deleteCurrent())
            qFatal("cannot delete from %s", qPrintable(table));
    }
    void defineGrid(const Values &values)
    {
        auto db = open(DbFile::User);
        Recordset rs(*db);
        if (!rs.open(GridDefinition::tableName(Section::COSHH)) || !rs.hasCurrent())
            qFatal("no grid definition");
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        rs.update();
    }
};

} // namespace aldmere::test
