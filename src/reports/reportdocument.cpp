/*
 * Lays out a report's records as a text table and paints it page by page, with a hand-drawn header
 * band and footer on every page. The constructor flattens the data rows into table lines, adding a
 * heading line before each new entry when the layout groups rows, and fixes the table format.
 * paint() sets the page layout, lays out the header once, measures the footer and hands the
 * remaining body height to paginate(). paginate() builds the body in pieces through buildPiece(),
 * each piece its own QTextDocument, and keeps only whole pages of each piece. All pieces exist
 * before painting starts, so the total page count is known for "Page n of m", and each piece is
 * freed once painted.
 */
#include "reportdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace aldmere {

namespace {

// Point sizes of the table text and the footer line; the header HTML sets its own sizes for the
// title and report-title lines.
constexpr qreal bodyPointSize = 8;
constexpr qreal footerPointSize = 7;
// Pages laid out at once: enough that the page carried over to the next
// piece costs little, few enough that a piece lays out in linear time.
constexpr int pagesPerPiece = 8;
// Lines tried for the first piece, before any lines-per-page figure exists; paginate() doubles it
// while a piece fails to reach a second page, and sizes later pieces from the measured lines per
// page.
constexpr int firstPieceLines = 128;

// Every font the table and footer use comes from here, so they differ only in size and weight.
QFont reportFont(qreal pointSize, bool bold = false)
{
    QFont f;
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Center and Right map to their Qt flags; Left and any other value fall through to AlignLeft.
Qt::Alignment alignment(LayoutColumn::Align a)
{
    switch (a) {
    case LayoutColumn::Align::Center: return Qt::AlignHCenter;
    case LayoutColumn::Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Writes the text at the start of the cell's first block; only a centred or right cell has its
// block format changed, and a left cell keeps the block format it already has.
void setCell(QTextTable *table, int row, int column, const QString &text, const QTextCharFormat &format,
             Qt::Alignment align)
{
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    if (align != Qt::AlignLeft) {
        QTextBlockFormat block = c.blockFormat();
        block.setAlignment(align);
        c.setBlockFormat(block);
    }
    c.insertText(text, format);
}

// buildPiece() inserts the table as the first thing in an empty document, so the root frame's
// first child frame is that table; null when the document has no child frame.
QTextTable *bodyTable(const QTextDocument &doc)
{
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.first());
}

// Where a table row starts and ends in its document.
qreal rowTop(const QTextDocument &doc, QTextTable *table, int row)
{
    // Block rectangles are in document coordinates, in which a document with a page size stacks
    // its pages, so page n starts at n times the page height.
    return doc.documentLayout()->blockBoundingRect(table->cellAt(row, 0).firstCursorPosition().block()).top();
}

// Cells of one row can wrap to different heights, so the row ends at the lowest last block of any
// cell. For a merged heading row every column finds the same spanning cell, which leaves the
// maximum unchanged.
qreal rowBottom(const QTextDocument &doc, QTextTable *table, int row)
{
    qreal bottom = 0;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextBlock last = table->cellAt(row, c).lastCursorPosition().block();
        bottom = std::max(bottom, doc.documentLayout()->blockBoundingRect(last).bottom());
    }
    return bottom;
}

} // namespace

// Each data row gives one line, and when the layout has group columns a heading line goes before
// the first row of each run of equal entryId. Example: entryIds 5, 5, 7 give heading(0), 0, 1,
// heading(2), 2, five lines. A heading line's record is the first row of its entry, whose group
// values buildPiece() prints.
ReportDocument::ReportDocument(const ReportLayout &layout, const ReportData &data, const QString &title)
    : m_layout(layout), m_data(data), m_title(title)
{
    const bool grouped = !m_layout.group.isEmpty();
    // At least one line per row; heading lines may grow the list past this.
    m_lines.reserve(m_data.rows.size());
    for (int i = 0; i < m_data.rows.size(); ++i) {
        if (grouped && (i == 0 || m_data.rows.at(i).entryId != m_data.rows.at(i - 1).entryId))
            m_lines.append({i, true});
        m_lines.append({i, false});
    }

    // The one header row is the column-caption row, which Qt repeats at the top of each page of a
    // piece.
    m_tableFormat.setHeaderRowCount(1);
    m_tableFormat.setCellPadding(2);
    m_tableFormat.setCellSpacing(0);
    // No ruled grid: collapsed borders take most of the table's layout time.
    m_tableFormat.setBorder(0);
    m_tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Widths become percentages of their sum: 10, 30 and 10 give 20%, 60% and 20%. parseLayout()
    // rejects an empty column list and widths below 1, so the sum is positive for a parsed layout.
    int total = 0;
    for (const LayoutColumn &c : m_layout.columns)
        total += c.width;
    QList<QTextLength> widths;
    for (const LayoutColumn &c : m_layout.columns)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * c.width / total);
    m_tableFormat.setColumnWidthConstraints(widths);
}

ReportDocument::~ReportDocument() = default;

// A4 with 12 mm margins on every side; paint() sets this on the device before it measures the
// page.
QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

// Builds the header band: the title left and the Company header value right, then an optional bold
// report-title line, then caption/value pairs for the other requested fields in layout order,
// three pairs per row with a narrow spacer cell between pairs; seven pairs give rows of 3, 3 and
// 1. Company is skipped in the list because it is already shown, and fields with empty values are
// skipped entirely.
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
        // Only fields without a fixed caption come here: one ending in '1' takes the Userhead1
        // value as caption, any other the Userhead2 value.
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

// Lays out lines first to first+count-1 as a table of a caption row plus count rows, measured on
// the output device so wrapping matches the print, and paginated into pages of pageSize. count is
// zero only when there are no lines at all; the table then holds just the caption row and a "no
// records" paragraph follows it.
std::unique_ptr<QTextDocument> ReportDocument::buildPiece(QPaintDevice &device, const QSizeF &pageSize, int first,
                                                          int count) const
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDefaultFont(reportFont(bodyPointSize));
    doc->setDocumentMargin(0);
    doc->setPageSize(pageSize);

    const int columns = int(m_layout.columns.size());
    QTextCharFormat plain;
    plain.setFont(reportFont(bodyPointSize));
    QTextCharFormat bold;
    bold.setFont(reportFont(bodyPointSize, true));

    // One edit block: the piece is laid out once at its end, not after every cell.
    QTextCursor cursor(doc.get());
    cursor.beginEditBlock();
    // Table row 0 holds the column captions, and row 1+i holds line first+i.
    QTextTable *table = cursor.insertTable(1 + count, columns, m_tableFormat);
    for (int c = 0; c < columns; ++c) {
        const LayoutColumn &column = m_layout.columns.at(c);
        setCell(table, 0, c, column.caption, bold, alignment(column.align));
        // Caption cells get a light grey background on top of the bold text.
        QTextCharFormat shaded = table->cellAt(0, c).format();
        shaded.setBackground(QColor(225, 225, 225));
        table->cellAt(0, c).setFormat(shaded);
    }
    // Merge first: each merge makes the table find its cells again.
    for (int i = 0; i < count; ++i) {
        // A heading line spans every column, so its text can run the full table width.
        if (m_lines.at(first + i).groupHeading)
            table->mergeCells(1 + i, 0, 1, columns);
    }
    for (int i = 0; i < count; ++i) {
        const Line &line = m_lines.at(first + i);
        const ReportData::Row &r = m_data.rows.at(line.record);
        // Each group value is prefixed by its caption and joined with five spaces: captions Site,
        // Area and values North, Yard give "Site: North     Area: Yard". groupCaptions needs an
        // entry for each group value of the row.
        if (line.groupHeading) {
            QStringList parts;
            for (int g = 0; g < r.group.size(); ++g)
                parts << m_data.groupCaptions.at(g) + QStringLiteral(": ") + r.group.at(g);
            setCell(table, 1 + i, 0, parts.join(QStringLiteral("     ")), bold, Qt::AlignLeft);
            continue;
        }
        // r.cells is read by column index, so each row needs a cell for every layout column.
        for (int c = 0; c < columns; ++c)
            setCell(table, 1 + i, c, r.cells.at(c), plain, alignment(m_layout.columns.at(c).align));
    }
    // m_lines is empty only when there are no data rows, and the only piece then has no line rows,
    // so the message follows the caption row.
    if (m_lines.isEmpty()) {
        QTextCursor after = table->lastCursorPosition();
        after.movePosition(QTextCursor::End);
        after.insertBlock();
        after.insertText(QStringLiteral("No records meet the selection."), plain);
    }
    cursor.endEditBlock();
    return doc;
}

// Cuts the lines into pieces, each laid out as its own document, and keeps only full pages of each
// piece except the last. A piece whose lines spill onto its last page is cut back to the last page
// boundary that no line crosses, and the cut lines open the next piece. Each later piece is sized
// from the lines per page just measured.
std::vector<ReportDocument::Piece> ReportDocument::paginate(QPaintDevice &device, const QSizeF &pageSize) const
{
    std::vector<Piece> pieces;
    const int total = int(m_lines.size());
    const qreal pageHeight = pageSize.height();
    int first = 0;
    int want = firstPieceLines;
    do {
        // Example: 1000 lines, first piece, want 128: count 128.
        int count = std::min(want, total - first);
        std::unique_ptr<QTextDocument> doc = buildPiece(device, pageSize, first, count);
        int pages = doc->pageCount();
        const bool last = first + count == total;
        // `continue` in a do-while goes to the loop test, which still holds because this piece is
        // not the last, so the same first is rebuilt with twice the lines.
        if (!last && pages < 2) {
            want *= 2; // too few lines to fill a page and start the next
            continue;
        }
        if (!last) {
            // The last page may have room for lines of the next piece: those
            // are laid out again there. Keep the pages before it whose lines
            // end on them (a line taller than a page runs over several).
            QTextTable *table = bodyTable(*doc);
            for (int page = pages - 1; page >= 1; --page) {
                const qreal top = page * pageHeight;
                int cut = count;
                while (cut > 0 && rowTop(*doc, table, cut) >= top) // table row = line + 1
                    --cut;
                if (cut > 0 && cut < count && rowBottom(*doc, table, cut) <= top + 0.5) {
                    count = cut;
                    pages = page;
                    break;
                }
            }
        }
        first += count;
        const qreal linesPerPage = qreal(count) / pages;
        // Aims at about eight and a half pages so the next piece fills eight whole pages and
        // spills onto one: 100 lines on 2 pages give 50 per page, int(425) + 1 = 426 lines; never
        // fewer than 16.
        want = std::max(16, int(linesPerPage * (pagesPerPiece + 0.5)) + 1);
        pieces.push_back({pages, std::move(doc)});
    } while (first < total);
    return pieces;
}

// Order matters: the page layout must be set before the device size is read, and every piece must
// be laid out before the first page is painted.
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
    // A twelfth of an inch, between the header and the body and between the body and the footer
    // text.
    const qreal gap = device.logicalDpiY() / 12.0; // about 2 mm
    const qreal headerHeight = header.size().height() + gap;

    const QFont footerFont = reportFont(footerPointSize);
    const qreal footerHeight = QFontMetricsF(footerFont, &device).height() + gap;
    const qreal bodyHeight = height - headerHeight - footerHeight;

    // "Page n of m" needs m before the first page is painted.
    std::vector<Piece> pieces = paginate(device, QSizeF(width, bodyHeight));
    // Reset and summed on each call, so pageCount() reflects the last paint.
    m_pages = 0;
    for (const Piece &piece : pieces)
        m_pages += piece.pages;

    // The C locale keeps the month abbreviation the same on every system locale: day, abbreviated
    // month, four-digit year.
    const QString date = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"));
    int page = 0;
    for (Piece &piece : pieces) {
        // page counts across all pieces, p within the piece; the device starts on a page, so a new
        // page is asked for only from the second on.
        for (int p = 0; p < piece.pages; ++p, ++page) {
            if (page > 0 && !device.newPage()) {
                *error = QStringLiteral("The report output refused a new page");
                return false;
            }
            header.drawContents(&painter);
            painter.save();
            // Page p of a piece occupies y from p times bodyHeight in the piece; translating by
            // headerHeight minus that offset and clipping to that slice places it just below the
            // header. Example: header 100, bodyHeight 900, p 2: translation by -1700 and the slice
            // from 1800 to 2700 land from 100 to 1000.
            painter.translate(0, headerHeight - p * bodyHeight);
            piece.body->drawContents(&painter, QRectF(0, p * bodyHeight, width, bodyHeight));
            painter.restore();
            painter.setFont(footerFont);
            // The footer text sits in the bottom band, below the gap that separates it from the
            // body.
            const QRectF footer(0, height - footerHeight + gap, width, footerHeight - gap);
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, date);
            painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_pages));
        }
        // Only the laid-out bodies of later pieces stay in memory while this one's pages are
        // drawn.
        piece.body.reset(); // painted: free it
    }
    if (!painter.end()) {
        *error = QStringLiteral("The report output could not be finished");
        return false;
    }
    return true;
}

} // namespace aldmere
