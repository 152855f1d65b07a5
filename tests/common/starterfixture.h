#pragma once

#include "datadirectory.h"
#include "dialoghost.h"
#include "messenger.h"
#include "session.h"
#include "starterset.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace aldmere::test {

// A copy of the starter data set with a session over it (user "Ann" at the
// given level), recorded messages and scripted dialogs: what the area
// fixtures build on.
struct StarterFixture {
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session{messages, dialogs};

    explicit StarterFixture(const QString &level = Session::levelAdministrator())
    {
        session.programDirectory = dir.filePath(QStringLiteral("program"));
        session.dataDirectory = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(session.programDirectory);
        copyStarterSet(session.dataDirectory);
        session.userName = QStringLiteral("Ann");
        session.userLevel = level;
    }

    // A handle of its own on a file of the data set.
    std::unique_ptr<Database> open(DbFile file)
    {
        QString error;
        auto db = DataDirectory(session.dataDirectory).open(file, Database::Mode::ReadWrite, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    // What the user is told: " " + user name + the program's text.
    QString said(const QString &text) const { return QLatin1Char(' ') + session.userName + text; }
    QString lastMessage() const { return messages.lastText(); }
};

} // namespace aldmere::test
