#pragma once

// The starter data set in a database of its own on the test server: the seven
// parts of a data set are schemas of fixed names, so two sets never share a
// database. Each is a copy of one made once per process (CREATE DATABASE ...
// TEMPLATE), as a folder's files are copied; dropped when done.

#include "serverdata.h"
#include "starterdata.h"

#include <QCoreApplication>
#include <QUrl>

namespace aldmere::test {

// The connection text of the database `name` on the test server.
inline QString serverDatabaseText(const QString &name)
{
    QUrl url(serverText());
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

class ServerStarterSet
{
public:
    ServerStarterSet() : m_name(uniqueServerName(QStringLiteral("set")))
    {
        const QString pristine = pristineName();
        if (!ServerByHand().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, pristine)))
            qFatal("cannot copy the starter data set on the server");
    }
    ~ServerStarterSet() { ServerByHand().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)); }
    ServerStarterSet(const ServerStarterSet &) = delete;
    ServerStarterSet &operator=(const ServerStarterSet &) = delete;

    QString text() const { return serverDatabaseText(m_name); }

private:
    static QString &pristine()
    {
        static QString name;
        return name;
    }
    static QString pristineName()
    {
        if (pristine().isEmpty()) {
            const QString name = uniqueServerName(QStringLiteral("starter"));
            QString error;
            if (!ServerByHand().exec(QStringLiteral("CREATE DATABASE ") + name)
                || !StarterData::create(serverDatabaseText(name), &error))
                qFatal("starter data set on the server: %s", qPrintable(error));
            pristine() = name;
            qAddPostRoutine([] { ServerByHand().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pristine())); });
        }
        return pristine();
    }

    QString m_name;
};

} // namespace aldmere::test
