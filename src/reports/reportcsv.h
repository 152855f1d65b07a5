#pragma once

#include "reportdata.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace aldmere {

// The records of a report as CSV: UTF-8, one heading line, the group fields
// first; a value with a comma, quote or line break is quoted, quotes doubled.
// A value a spreadsheet would run as a formula (starting with =, +, -, @, a
// tab or a carriage return, and no plain number) gets a leading apostrophe.
QByteArray reportCsvValue(const QString &value);

// Writes the lines as they come into a temporary file beside the target,
// which replaces the target only on commit(): a failed or abandoned write
// leaves the old file as it was. Every write is checked.
class ReportCsvWriter
{
public:
    explicit ReportCsvWriter(const QString &path);
    // Opens the file and writes the heading line.
    bool open(const ReportData &captions, QString *error);
    void write(const ReportData::Row &row);
    bool commit(QString *error);

private:
    void line(const QStringList &first, const QStringList &rest);
    bool flush();
    bool failed(QString *error);

    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace aldmere
