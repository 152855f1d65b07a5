#pragma once

#include "configfiles.h"
#include "conventions.h"
#include "datadirectory.h"
#include "dialoghost.h"
#include "messenger.h"
#include "recordset.h"
#include "sections.h"
#include "session.h"
#include "starterdata.h"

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
struct ListsFixture {
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session{messages, dialogs};

    explicit ListsFixture(const QString &level = Session::levelAdministrator())
    {
        session.programDirectory = dir.filePath(QStringLiteral("program"));
        session.dataDirectory = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(session.programDirectory);
        QString error;
        if (!StarterData::create(session.dataDirectory, &error))
            qFatal("starter data: %s", qPrintable(error));
        session.userName = QStringLiteral("Ann");
        session.userLevel = level;
    }

    std::unique_ptr<Database> open(DbFile file)
    {
        QString error;
        auto db = DataDirectory(session.dataDirectory).open(file, Database::Mode::ReadWrite, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    // Replaces a pick list's rows: values, and for linked lists the value each belongs to.
    void setList(const QString &table, const QStringList &values, const QStringList &descriptions = {})
    {
        auto db = open(DbFile::Data);
        TransactionGuard guard(*db);
        Recordset rows(*db);
        if (!rows.open(table))
            qFatal("%s", qPrintable(rows.lastError()));
        while (rows.moveFirst() && rows.hasCurrent())
            rows.deleteCurrent();
        for (qsizetype i = 0; i < values.size(); ++i) {
            rows.addNew();
            rows.setValue(QStringLiteral("Data"), values.at(i));
            rows.setValue(QStringLiteral("Description"), descriptions.value(i));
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
        return f.open(QIODevice::ReadOnly) ? ConfigFiles::parseItems(QString::fromUtf8(f.readAll())) : QStringList();
    }

    // What the user is told: " " + user name + the program's text.
    QString said(const QString &text) const { return QLatin1Char(' ') + session.userName + text; }
    QString lastMessage() const { return messages.lastText(); }
};

// Boxes and buttons that carry no accessible name: a screen reader could not name them.
inline QStringList unnamedControls(const QWidget &view)
{
    QStringList out;
    const QList<QWidget *> widgets = view.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Qt's own parts (a view's header, the menu bar's overflow button) are named by their owners.
        if (qobject_cast<QHeaderView *>(w) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                             qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractItemView *>(w);
        if (control && w->accessibleName().isEmpty())
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
    }
    return out;
}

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

} // namespace aldmere::test
