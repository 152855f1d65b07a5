#pragma once

// A whole data set on the test server: a database of its own (the seven
// parts are schemas of fixed names), dropped again when the test is done.

#include "serverdata.h"
#include "starterdata.h"

#include <QUrl>
#include <QUrlQuery>

namespace aldmere::test {

struct ServerDataSet {
    ServerByHand server;
    QString name = uniqueServerName(QStringLiteral("set"));
    QString text; // the connection text naming it

    // With `starter`, the starter data set is made in it; `query` is added to the text.
    explicit ServerDataSet(bool starter = true, const QString &query = {})
    {
        if (!server.exec(QStringLiteral("CREATE DATABASE ") + name))
            qFatal("cannot make a database on the test server");
        QUrl url(serverText());
        url.setPath(QLatin1Char('/') + name);
        if (!query.isEmpty()) {
            QUrlQuery items(url);
            const QUrlQuery more(query);
            for (const auto &[key, value] : more.queryItems(QUrl::FullyDecoded))
                items.addQueryItem(key, value);
            url.setQuery(items);
        }
        text = url.toString();
        QString error;
        if (starter && !StarterData::create(text, &error))
            qFatal("cannot make the starter data set on the test server: %s", qPrintable(error));
    }
    ~ServerDataSet() { server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }
    ServerDataSet(const ServerDataSet &) = delete;
    ServerDataSet &operator=(const ServerDataSet &) = delete;

    // Runs a statement in this data set's database, outside the program.
    bool exec(const QString &sql) const { return ServerByHand(name).exec(sql); }
};

} // namespace aldmere::test
