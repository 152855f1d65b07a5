/*
 * Turns report rows into CSV lines and writes them through a buffered save file. Each value is
 * escaped by reportCsvValue, and line puts the group fields before the cells. The buffer is
 * written out once it reaches 64 KiB and again at commit. A write error sticks in m_ok, so it
 * surfaces only at commit.
 */
#include "reportcsv.h"

#include <QDir>
#include <QRegularExpression>

namespace aldmere {

namespace {

constexpr qsizetype bufferBytes = 64 * 1024;

bool formulaLike(const QString &value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') &&
        first != QLatin1Char('@') && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return false;
    // A signed number is read as a number, not run.
    static const QRegularExpression number(QStringLiteral("^[+-](\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // So "-12.5" and "+1e3" pass unchanged, while "-A1" or "=SUM(A1)" get the apostrophe.
    return !number.match(value).hasMatch();
}

} // namespace

QByteArray reportCsvValue(const QString &value)
{
    QByteArray utf8 = value.toUtf8();
    if (formulaLike(value))
        utf8.prepend('\'');
    for (const char c : std::as_const(utf8)) {
        // The apostrophe is added before this check, so a quoted value keeps it inside the quotes;
        // a"b becomes "a""b".
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            utf8.replace("\"", "\"\"");
            return '"' + utf8 + '"';
        }
    }
    return utf8;
}

ReportCsvWriter::ReportCsvWriter(const QString &path) : m_file(path) {}

bool ReportCsvWriter::open(const ReportData &captions, QString *error)
{
    if (!m_file.open(QIODevice::WriteOnly))
        return failed(error);
    // The extra 4 KiB leaves room for the line that pushes the buffer past the limit before it is
    // flushed.
    m_buffer.reserve(bufferBytes + 4096);
    line(captions.groupCaptions, captions.captions);
    return true;
}

void ReportCsvWriter::write(const ReportData::Row &row)
{
    line(row.group, row.cells);
}

void ReportCsvWriter::line(const QStringList &first, const QStringList &rest)
{
    bool start = true;
    for (const QStringList *list : {&first, &rest}) {
        for (const QString &v : *list) {
            if (!start)
                m_buffer += ',';
            m_buffer += reportCsvValue(v);
            start = false;
        }
    }
    m_buffer += "\r\n";
    if (m_buffer.size() >= bufferBytes)
        flush();
}

bool ReportCsvWriter::flush()
{
    // After one failed write m_ok stays false: later buffers are dropped, not written.
    if (m_ok && !m_buffer.isEmpty())
        m_ok = m_file.write(m_buffer) == m_buffer.size();
    m_buffer.clear();
    return m_ok;
}

bool ReportCsvWriter::commit(QString *error)
{
    if (!flush() || !m_file.commit())
        return failed(error);
    return true;
}

bool ReportCsvWriter::failed(QString *error)
{
    *error =
        QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
    // Discards the temporary file, so the target keeps its old contents.
    m_file.cancelWriting();
    return false;
}

} // namespace aldmere
