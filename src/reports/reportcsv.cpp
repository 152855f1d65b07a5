#include "reportcsv.h"

#include <QSaveFile>

namespace aldmere {

namespace {

QByteArray csvValue(const QString &value)
{
    QByteArray utf8 = value.toUtf8();
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r')) {
        utf8.replace("\"", "\"\"");
        return '"' + utf8 + '"';
    }
    return utf8;
}

void appendLine(QByteArray &out, const QStringList &first, const QStringList &rest)
{
    bool start = true;
    for (const QStringList *list : {&first, &rest}) {
        for (const QString &v : *list) {
            if (!start)
                out += ',';
            out += csvValue(v);
            start = false;
        }
    }
    out += "\r\n";
}

} // namespace

QByteArray reportCsv(const ReportData &data)
{
    QByteArray out;
    appendLine(out, data.groupCaptions, data.captions);
    for (const ReportData::Row &r : data.rows)
        appendLine(out, r.group, r.cells);
    return out;
}

bool writeReportCsv(const ReportData &data, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reportCsv(data)) < 0 || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace aldmere
