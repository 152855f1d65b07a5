#pragma once

#include "duelist.h"
#include "history.h"
#include "reportlayout.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere {

// A list as the What Is Due and History views show it, and as the commands
// without a window write it: a title, captioned columns and rows of text.
struct PlainList {
    QString title;
    QList<LayoutColumn> columns; // caption and relative width
    QList<QStringList> rows;

    static PlainList due(const QList<DueItem> &items, int horizonDays);
    static PlainList history(const QList<history::Line> &lines, const QString &title);
};

// Writes the list as CSV or, through the report engine's page layout, as PDF.
bool writePlainListCsv(const PlainList &list, const QString &path, QString *error);
bool writePlainListPdf(const PlainList &list, const QString &path, QString *error);

// aldmere --due, --history and --verify-history: 0 when done, 1 and *error
// saying why otherwise.
class ListCommands
{
public:
    struct Options {
        QString dataDirectory;       // when empty, the one aldmere.dat names
        QString configDirectory;     // where aldmere.dat is read
        QString siteConfigDirectory; // read when configDirectory has no aldmere.dat
        QString csvFile;
        QString pdfFile;
    };

    static int due(const Options &options, const QString &days, const QDate &today, QString *error);
    static int history(const Options &options, const QString &section, const QString &reference, QString *error);
    // *report: "History intact: n lines checked" when every file's chain holds.
    static int verifyHistory(const Options &options, QString *report, QString *error);

    // The history of one entry of a section, newest first.
    static bool entryHistory(const QString &dataDirectory, Section section, const QString &reference,
                             QList<history::Line> *lines, QString *error);
};

} // namespace aldmere
