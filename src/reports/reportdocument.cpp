#include "reportdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace aldmere {

namespace {

constexpr qreal bodyPointSize = 8;
constexpr qreal footerPointSize = 7;

QFont reportFont(qreal pointSize, bool bold = false)
{
    QFont f;
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

Qt::Alignment alignment(LayoutColumn::Align a)
{
    switch (a) {
    case LayoutColumn::Align::Center: return Qt::AlignHCenter;
    case LayoutColumn::Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

void setCell(QTextTable *table, int row, int column, const QString &text, const QTextCharFormat &format,
             Qt::Alignment align)
{
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    QTextBlockFormat block = c.blockFormat();
    block.setAlignment(align);
    c.setBlockFormat(block);
    c.insertText(text, format);
}

} // namespace

ReportDocument::ReportDocument(const ReportLayout &layout, const ReportData &data, const QString &title)
    : m_layout(layout), m_data(data), m_title(title)
{
}

ReportDocument::~ReportDocument() = default;

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

QString ReportDocument::headerHtml() const
{
    QString html = QStringLiteral("<table width=\"100%\"><tr><td><span style=\"font-size:13pt; font-weight:bold\">%1"
                                  "</span></td><td align=\"right\">%2</td></tr></table>")
                       .arg(m_title.toHtmlEscaped(), m_data.headerValue(QStringLiteral("Company")).toHtmlEscaped());
    QStringList pairs;
    for (const QString &field : m_layout.header) {
        const QString value = m_data.headerValue(field);
        if (field.compare(QLatin1String("Company"), Qt::CaseInsensitive) == 0 || value.isEmpty())
            continue;
        if (field.compare(QLatin1String("Report_Title"), Qt::CaseInsensitive) == 0) {
            html += QStringLiteral("<p style=\"font-size:10pt; font-weight:bold\">%1</p>").arg(value.toHtmlEscaped());
            continue;
        }
        QString caption = printHeaderCaption(field);
        if (caption.isEmpty()) // a user heading, captioned by its own caption field
            caption = m_data.headerValue(field.endsWith(QLatin1Char('1')) ? QStringLiteral("Userhead1")
                                                                          : QStringLiteral("Userhead2"));
        pairs << QStringLiteral("<td><b>%1</b></td><td>%2</td>").arg(caption.toHtmlEscaped(), value.toHtmlEscaped());
    }
    if (!pairs.isEmpty()) {
        html += QStringLiteral("<table cellpadding=\"1\">");
        for (int i = 0; i < pairs.size(); i += 3)
            html += QStringLiteral("<tr>") + pairs.mid(i, 3).join(QStringLiteral("<td width=\"20\"></td>"))
                    + QStringLiteral("</tr>");
        html += QStringLiteral("</table>");
    }
    return html;
}

void ReportDocument::buildBody(QTextDocument &doc) const
{
    const int columns = int(m_layout.columns.size());
    // One table row for the heading, one per record and one above each entry's group.
    int groupRows = 0;
    qint64 lastEntry = -1;
    const bool grouped = !m_layout.group.isEmpty();
    for (const ReportData::Row &r : m_data.rows) {
        if (grouped && (r.entryId != lastEntry || groupRows == 0))
            ++groupRows;
        lastEntry = r.entryId;
    }
    const int tableRows = 1 + int(m_data.rows.size()) + groupRows;

    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    int total = 0;
    for (const LayoutColumn &c : m_layout.columns)
        total += c.width;
    QList<QTextLength> widths;
    for (const LayoutColumn &c : m_layout.columns)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * c.width / total);
    format.setColumnWidthConstraints(widths);

    // One edit block: the document is laid out once at its end, not after every cell.
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    QTextTable *table = cursor.insertTable(tableRows, columns, format);
    QTextCharFormat plain;
    plain.setFont(reportFont(bodyPointSize));
    QTextCharFormat bold;
    bold.setFont(reportFont(bodyPointSize, true));

    for (int c = 0; c < columns; ++c) {
        setCell(table, 0, c, m_layout.columns.at(c).caption, bold, alignment(m_layout.columns.at(c).align));
        table->cellAt(0, c).setFormat([&] {
            QTextCharFormat f = table->cellAt(0, c).format();
            f.setBackground(QColor(225, 225, 225));
            return f;
        }());
    }
    int row = 1;
    lastEntry = -1;
    for (int i = 0; i < m_data.rows.size(); ++i) {
        const ReportData::Row &r = m_data.rows.at(i);
        if (grouped && (i == 0 || r.entryId != lastEntry)) {
            QStringList parts;
            for (int g = 0; g < r.group.size(); ++g)
                parts << m_data.groupCaptions.at(g) + QStringLiteral(": ") + r.group.at(g);
            table->mergeCells(row, 0, 1, columns);
            setCell(table, row, 0, parts.join(QStringLiteral("     ")), bold, Qt::AlignLeft);
            ++row;
        }
        lastEntry = r.entryId;
        for (int c = 0; c < columns; ++c)
            setCell(table, row, c, r.cells.at(c), plain, alignment(m_layout.columns.at(c).align));
        ++row;
    }
    if (m_data.rows.isEmpty()) {
        QTextCursor after = table->lastCursorPosition();
        after.movePosition(QTextCursor::End);
        after.insertBlock();
        after.insertText(QStringLiteral("No records meet the selection."), plain);
    }
    cursor.endEditBlock();
}

bool ReportDocument::paint(QPagedPaintDevice &device, QString *error)
{
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("The report cannot be drawn on the chosen output");
        return false;
    }
    const qreal width = device.width();
    const qreal height = device.height();

    QTextDocument header;
    header.documentLayout()->setPaintDevice(&device);
    header.setDefaultFont(reportFont(bodyPointSize));
    header.setDocumentMargin(0);
    header.setHtml(headerHtml());
    header.setTextWidth(width);
    const qreal gap = device.logicalDpiY() / 12.0; // about 2 mm
    const qreal headerHeight = header.size().height() + gap;

    const QFont footerFont = reportFont(footerPointSize);
    const qreal footerHeight = QFontMetricsF(footerFont, &device).height() + gap;

    QTextDocument body;
    body.documentLayout()->setPaintDevice(&device);
    body.setDefaultFont(reportFont(bodyPointSize));
    body.setDocumentMargin(0);
    buildBody(body);
    const qreal bodyHeight = height - headerHeight - footerHeight;
    body.setPageSize(QSizeF(width, bodyHeight));
    m_pages = body.pageCount();

    const QString date = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"));
    for (int page = 0; page < m_pages; ++page) {
        if (page > 0 && !device.newPage()) {
            *error = QStringLiteral("The report output refused a new page");
            return false;
        }
        header.drawContents(&painter);
        painter.save();
        painter.translate(0, headerHeight - page * bodyHeight);
        body.drawContents(&painter, QRectF(0, page * bodyHeight, width, bodyHeight));
        painter.restore();
        painter.setFont(footerFont);
        const QRectF footer(0, height - footerHeight + gap, width, footerHeight - gap);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, date);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_pages));
    }
    painter.end();
    return true;
}

} // namespace aldmere
