/*
 * Helpers the startup tests share for preparing a temporary program or data folder: raw writes and
 * reads, a small SVG picture, the starter data set, and a Passwords row set directly in the user
 * database. A failed write or update stops the whole run through qFatal rather than returning an
 * error.
 */
#pragma once

#include "datadirectory.h"
#include "passwordhash.h"
#include "recordset.h"
#include "starterset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace aldmere::test {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture the views can load.
inline QByteArray svgPicture(const char *colour)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                      "<rect width=\"40\" height=\"20\" fill=\"") +
           colour + "\"/></svg>";
}

inline void makeStarterData(const QString &dir) { copyStarterSet(dir); }

// Sets row `id` of Passwords; the password is stored as the program stores it
// unless `inClear` asks for the bare text.
inline void setUser(const QString &dataDir, int id, const QString &name, const QString &password, const QString &level,
                    bool inClear = false)
{
    QString error;
    auto db = DataDirectory(dataDir).open(DbFile::User, Database::Mode::ReadWrite, &error);
    if (!db)
        qFatal("%s", qPrintable(error));
    Recordset rows(*db);
    // Only an existing row is updated; an ID with no row is fatal and is never inserted.
    if (!rows.open(QStringLiteral("Passwords"), Criteria::equals(QStringLiteral("ID"), id)) || rows.isEmpty())
        qFatal("no Passwords row %d", id);
    rows.setValue(QStringLiteral("User_Name"), name);
    rows.setValue(QStringLiteral("User_Password"), inClear ? password : PasswordHash::make(password));
    rows.setValue(QStringLiteral("User_Level"), level);
    if (!rows.update())
        qFatal("%s", qPrintable(rows.lastError()));
}

} // namespace aldmere::test
