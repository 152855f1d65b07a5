#pragma once

#include "reportdata.h"
#include "reportlayout.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QTextTableFormat>

#include <memory>
#include <vector>

class QPaintDevice;
class QPagedPaintDevice;
class QTextDocument;

namespace aldmere {

// A report laid out on Qt's text document: the records as a table whose
// heading row repeats on every page, long texts wrapped in their column; the
// header band (title, the print header fields the layout asks for, company)
// and the footer (date, "Page n of m") are painted on each page by hand.
//
// The table is laid out a few pages at a time, each piece a document of its
// own: one document holding every record takes time that grows far faster
// than the records do.
class ReportDocument
{
public:
    ReportDocument(const ReportLayout &layout, const ReportData &data, const QString &title);
    ~ReportDocument();

    QPageLayout pageLayout() const;

    // Paints every page on the device (a PDF writer or a printer); false and
    // *error when the device cannot be painted on.
    bool paint(QPagedPaintDevice &device, QString *error);
    int pageCount() const { return m_pages; }

private:
    // A row of the body table under the column headings: one record, or the
    // heading line above an entry's records.
    struct Line {
        int record = 0;
        bool groupHeading = false;
    };
    // A run of table lines laid out on its own, filling its first `pages` pages.
    struct Piece {
        int pages = 0;
        std::unique_ptr<QTextDocument> body;
    };

    std::vector<Piece> paginate(QPaintDevice &device, const QSizeF &pageSize) const;
    std::unique_ptr<QTextDocument> buildPiece(QPaintDevice &device, const QSizeF &pageSize, int first,
                                              int count) const;
    QString headerHtml() const;

    const ReportLayout &m_layout;
    const ReportData &m_data;
    QString m_title;
    QList<Line> m_lines;
    QTextTableFormat m_tableFormat;
    int m_pages = 0;
};

} // namespace aldmere
