/*
 * Gives each list test a fresh starter data set and a session, and extends them with helpers for
 * the pick-list tables of the Data database and for the auto-select file in the session's program
 * directory. setList seeds a table, and stored and ostrelOf read it back. Each helper opens its
 * own database handle and lets it go on return, so seeding and checking never hold a handle that
 * the code under test also uses.
 */
#pragma once

#include "configfiles.h"
#include "conventions.h"
#include "datadirectory.h"
#include "dialoghost.h"
#include "messenger.h"
#include "recordset.h"
#include "sections.h"
#include "session.h"
#include "starterfixture.h"
#include "viewchecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace aldmere::test {

// A fresh starter data set with a session over it, recorded messages and
// scripted dialogs.
struct ListsFixture : StarterFixture {
    using StarterFixture::StarterFixture;

    // Replaces a pick list's rows: values, and for linked lists the value each belongs to.
    void setList(const QString &table, const QStringList &values, const QStringList &descriptions = {})
    {
        auto db = open(DbFile::Data);
        // The deletions and additions take place in one transaction that is committed only after
        // every row is written.
        TransactionGuard guard(*db);
        Recordset rows(*db);
        if (!rows.open(table))
            qFatal("%s", qPrintable(rows.lastError()));
        // Deletes the first row again and again until none is left.
        while (rows.moveFirst() && rows.hasCurrent())
            rows.deleteCurrent();
        for (qsizetype i = 0; i < values.size(); ++i) {
            rows.addNew();
            rows.setValue(QStringLiteral("Data"), values.at(i));
            // value(i) yields an empty string past the end, so a list seeded without descriptions
            // gets empty ones.
            rows.setValue(QStringLiteral("Description"), descriptions.value(i));
            // Every seeded row is marked as added.
            rows.setValue(QStringLiteral("Ostrel"), ostrel::added);
            if (!rows.update())
                qFatal("%s", qPrintable(rows.lastError()));
        }
        guard.commit();
    }

    // Every value of a pick list, in order of value.
    QStringList stored(const QString &table, const Criteria &where = {})
    {
        auto db = open(DbFile::Data);
        Recordset rows(*db);
        // Rows are ordered by their Data value.
        rows.open(table, where, {QStringLiteral("Data")});
        QStringList out;
        for (rows.moveFirst(); !rows.isEof(); rows.moveNext())
            out << rows.text(QStringLiteral("Data"));
        return out;
    }
    QString ostrelOf(const QString &table, const QString &value)
    {
        auto db = open(DbFile::Data);
        Recordset rows(*db);
        rows.open(table, Criteria::equals(QStringLiteral("Data"), value));
        return rows.text(QStringLiteral("Ostrel"));
    }

    QString autoDatPath() const
    {
        return ConfigFiles(session.programDirectory).filePath(ConfigFiles::autoSelectFileName());
    }
    void writeAutoDat(const QByteArray &bytes)
    {
        QFile f(autoDatPath());
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write auto.dat");
        f.write(bytes);
    }
    QStringList autoDatItems() const
    {
        QFile f(autoDatPath());
        // A missing or unreadable file gives an empty list.
        return f.open(QIODevice::ReadOnly) ? ConfigFiles::parseItems(QString::fromUtf8(f.readAll())) : QStringList();
    }

};

} // namespace aldmere::test
