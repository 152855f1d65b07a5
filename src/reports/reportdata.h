#pragma once

#include "reportlayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere {

class Database;

// The records of one report run, as text, in report order.
struct ReportData {
    struct Row {
        qint64 entryId = 0;
        QStringList group; // the group fields of the row's entry
        QStringList cells;
    };
    QStringList groupCaptions;
    QStringList captions;
    QList<Row> rows;
    QHash<QString, QString> header; // print header values by Printing field name, letter case ignored (lower)

    QString headerValue(const QString &field) const { return header.value(field.toLower()); }
};

// Reads the records a resolved layout shows that meet the formula, in the order
// of the sort entry, then the layout's sort, then the entry and its rows.
// A null field reads as empty text.
bool fetchReportData(const ReportLayout &layout, Database &db, const QString &formula, const QString &sortEntry,
                     ReportData *data, QString *error);

// The first row of Printing.
bool fetchPrintHeader(Database &prtHead, ReportData *data, QString *error);

} // namespace aldmere
