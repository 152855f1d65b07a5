#pragma once

// Test data on a server: ./dev test starts a throwaway server and names it in
// ALDMERE_TEST_POSTGRESQL (a connection text); each scratch data set is a set
// of schemas of its own there, dropped when the test is done.

#include "testclasses.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace aldmere::test {

inline QString serverText() { return qEnvironmentVariable("ALDMERE_TEST_POSTGRESQL"); }

// In init() of a class that runs on both engines.
#define ALDMERE_SKIP_WITHOUT_SERVER()                                                                                  \
    do {                                                                                                               \
        if (aldmere::test::currentEngine() == aldmere::test::Engine::Server && aldmere::test::serverText().isEmpty())  \
            QSKIP("No server for this engine: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");              \
    } while (false)

inline bool onServer() { return currentEngine() == Engine::Server; }

// A name no other test run on the same server uses.
inline QString uniqueServerName(const QString &stem)
{
    return QStringLiteral("t%1_%2").arg(QRandomGenerator::global()->generate64(), 0, 36).arg(stem.toLower());
}

// Runs statements on the test server outside the program, e.g. to drop what a
// test made or to end another session.
class ServerByHand
{
public:
    // On the test server's own database, or on `database` of the same server.
    explicit ServerByHand(const QString &database = {}) : m_name(uniqueServerName(QStringLiteral("hand")))
    {
        const QUrl url(serverText());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        const QUrlQuery query(url);
        db.setHostName(query.hasQueryItem(QStringLiteral("host")) ? query.queryItemValue(QStringLiteral("host"))
                                                                  : url.host());
        db.setPort(query.hasQueryItem(QStringLiteral("port")) ? query.queryItemValue(QStringLiteral("port")).toInt()
                                                              : url.port());
        db.setUserName(query.hasQueryItem(QStringLiteral("user")) ? query.queryItemValue(QStringLiteral("user"))
                                                                  : url.userName());
        db.setDatabaseName(database.isEmpty() ? url.path().mid(1) : database);
        if (!db.open())
            qWarning("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        exec(QStringLiteral("SET client_min_messages TO warning"));
    }
    ~ServerByHand()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ServerByHand(const ServerByHand &) = delete;
    ServerByHand &operator=(const ServerByHand &) = delete;

    bool exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    // The first value of a statement's first row (invalid on failure).
    QVariant value(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    QString m_name;
};

} // namespace aldmere::test
