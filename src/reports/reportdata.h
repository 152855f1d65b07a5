#pragma once

#include "reportlayout.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlQuery;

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
    QList<Row> rows; // fetchReportData only: the engine reads them one at a time (ReportRecords)
    QHash<QString, QString> header; // print header values by Printing field name, letter case ignored (lower)

    QString headerValue(const QString &field) const { return header.value(field.toLower()); }
};

// The records a resolved layout shows that meet the formula, in the order of
// the sort entry, then the layout's sort, then the entry and its rows: read
// forward only, one at a time, so that a long report is never held whole.
// A null field reads as empty text.
class ReportRecords
{
public:
    ReportRecords();
    ~ReportRecords();

    // Runs the query; false and *error when the formula or the query fails.
    bool open(const ReportLayout &layout, Database &db, const QString &formula, const QString &sortEntry,
              QString *error);
    // The next record into *row, whose lists are reused; false after the last
    // one or on a read error (then error() says why).
    bool next(ReportData::Row *row);
    QString error() const { return m_error; }

private:
    Database *m_db = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    int m_groups = 0;
    int m_cells = 0;
    QString m_error;
};

// The captions of the layout's group fields and columns.
void setReportCaptions(const ReportLayout &layout, ReportData *data);

// Every record of ReportRecords at once, with the captions.
bool fetchReportData(const ReportLayout &layout, Database &db, const QString &formula, const QString &sortEntry,
                     ReportData *data, QString *error);

// The first row of Printing.
bool fetchPrintHeader(Database &prtHead, ReportData *data, QString *error);

} // namespace aldmere
