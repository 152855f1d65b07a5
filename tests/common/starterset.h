#pragma once

#include "starterdata.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace aldmere::test {

// The starter data set, made once per process and never written to.
inline QString pristineStarterSet()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString data = dir.filePath(QStringLiteral("data"));
        QString error;
        if (!StarterData::create(data, &error))
            qFatal("starter data: %s", qPrintable(error));
        return data;
    }();
    return path;
}

// A copy of the starter data set in `directory`: each test has files of its
// own without building the set again.
inline void copyStarterSet(const QString &directory)
{
    const QDir pristine(pristineStarterSet());
    QDir().mkpath(directory);
    for (const QString &name : pristine.entryList(QDir::Files)) {
        if (!QFile::copy(pristine.filePath(name), QDir(directory).filePath(name)))
            qFatal("cannot copy %s", qPrintable(name));
    }
}

} // namespace aldmere::test
