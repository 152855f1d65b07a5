#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere {

// Copies a whole data set to a place that holds none yet: every table of the
// seven files with its history, row for row (keys, counters, nulls and
// attached objects as stored), and the report layouts and help file from
// the source's folder of files to the target's (DataDirectory::filesFolder).
// Rows are read and written through the dialect, so either side may be on
// either engine.
class DataSetCopy
{
public:
    struct TableCopied {
        QString file;  // as the program spells it, e.g. "Human.MDB"
        QString table;
        qint64 rows = 0;
    };
    struct Summary {
        QList<TableCopied> tables;
        QStringList files; // layouts and help, by name
        QString filesLeft; // why the layouts and help stayed behind, if they did
    };

    // Refuses, changing nothing, a target holding any file of a data set.
    // Rows of each table are counted on both sides after the copy; any
    // difference fails it. On failure whatever the copy made is removed again.
    static bool run(const QString &from, const QString &to, Summary *summary, QString *error);

    // What was copied, one line per table and file, as the command prints it.
    static QString describe(const Summary &summary);
};

} // namespace aldmere
