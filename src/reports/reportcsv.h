#pragma once

#include "reportdata.h"

#include <QByteArray>
#include <QString>

namespace aldmere {

// The records of a report as CSV: UTF-8, one heading line, the group fields
// first; a value with a comma, quote or line break is quoted, quotes doubled.
QByteArray reportCsv(const ReportData &data);
bool writeReportCsv(const ReportData &data, const QString &path, QString *error);

} // namespace aldmere
