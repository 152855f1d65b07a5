#pragma once

#include "reportdata.h"
#include "reportlayout.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace aldmere {

class PdfDocument;
class ReportCanvas;
class ReportProgress;

// A report painted straight onto a PDF writer, a printer or a preview, in two
// passes. The first (layOut) reads the records once, keeps them in a
// temporary file, measures every row and notes where each page starts, so
// that "Page n of m" is known before the first page is painted; any page can
// then be painted from its start. Memory holds a few numbers per page, never
// the records.
//
// Each page: a header band (title, company and the print header fields the
// layout asks for), the column headings, the records with long texts wrapped
// in their column (a group heading above each entry's records, repeated as
// "(continued)" at the top of a page that goes on with the entry; a record
// taller than the room left goes on on the next page), and a footer with the
// date and "Page n of m". Everything is laid out in units of 1/1200 inch and
// scaled to the device, so that every output breaks its pages alike.
class ReportPages
{
public:
    static constexpr qreal unitsPerInch = 1200;

    // data: the captions and the print header; its rows are not used.
    ReportPages(const ReportLayout &layout, const ReportData &data, const QString &title);
    ~ReportPages();
    Q_DISABLE_COPY_MOVE(ReportPages)

    // A4 in the layout's orientation, with the report's margins.
    QPageLayout pageLayout() const;
    // The printed part of a page, in layout units.
    QSizeF pageSize() const { return m_size; }

    // The first pass. False and *error when the records cannot be read or
    // kept, or when the progress asked to stop (then cancelled() is true).
    bool layOut(ReportRecords &records, ReportProgress *progress, QString *error);
    // The first pass in steps, so that the first pages can be painted while
    // it goes on: startLayOut, then layOutMore until laidOut(). The records
    // must stay open until then. A step the progress stopped may be taken
    // again: it stops only between records.
    bool startLayOut(ReportRecords &records, QString *error);
    bool layOutMore(int records, ReportProgress *progress, QString *error);
    bool finishLayOut(ReportProgress *progress, QString *error);
    bool laidOut() const { return m_laidOut; }
    // Pages started so far; the count of the report once laidOut().
    int pageCount() const { return int(m_starts.size()); }
    // Pages whose end is known, which can be painted.
    int pagesReady() const { return m_laidOut ? pageCount() : std::max(0, pageCount() - 1); }
    bool cancelled() const { return m_cancelled; }

    // Paints page `page` (from 0, one of pagesReady()) with the painter's
    // coordinates in layout units, the printed part's top left corner at the
    // origin. Before the count is known the footer says it is still counting.
    bool paintPage(QPainter &painter, int page, QString *error);
    bool paintPage(ReportCanvas &canvas, int page, QString *error);
    // Paints every page on the device; false and *error when the device fails
    // or the progress asked to stop (cancelled()).
    bool paint(QPagedPaintDevice &device, ReportProgress *progress, QString *error);
    // Paints every page into the PDF and finishes it; false and *error as
    // above, or when a font cannot be embedded (the document's unsupported()).
    bool paint(PdfDocument &pdf, ReportProgress *progress, QString *error);

    // The records of the first pass again, in report order.
    bool forEachRecord(const std::function<bool(const ReportData::Row &)> &visit, QString *error);

    // Where a line of text starts in its text and how wide it is.
    struct TextLine {
        int start = 0;
        int length = 0;
        qreal width = 0;
    };
    // A font with the measures the layout needs.
    struct Face {
        explicit Face(const QFont &f);
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw;
        qreal pitch;  // from one line's baseline to the next
        qreal ascent; // from a line's top to its baseline

        // Appends the glyphs of a text the font sets one glyph per character
        // from its own advances (no marks to place, no glyph missing), with
        // their advances; false, appending nothing, for any other text.
        bool glyphs(QStringView text, std::vector<quint32> *glyphs, std::vector<QPointF> *advances) const;
        qreal width(QStringView text) const;

    private:
        mutable std::vector<quint32> m_glyphScratch;
        mutable std::vector<QPointF> m_advanceScratch;
    };
    // Breaks a text into lines no wider than `width`, at word boundaries where
    // it can and anywhere else where it must; a line break in the text starts
    // a new line. An empty text has no lines.
    static void wrap(const QString &text, const Face &face, qreal width, std::vector<TextLine> *lines);

private:
    class Spool;
    // Where a page starts: the record at `offset` of the spool, from its
    // wrapped line `line`; freshEntry: that record is the first of its entry
    // and starts there, so its group heading is not marked "(continued)".
    struct PageStart {
        qint64 offset = 0;
        int line = 0;
        bool freshEntry = true;
    };
    // A text placed once for every page (header band, column headings).
    struct Placed {
        QPointF baseline;
        QString text;
        const Face *face;
    };

    void layOutHeader();
    void layOutColumns();
    qreal placeWrapped(const QString &text, const Face &face, qreal x, qreal y, qreal width, int maxLines,
                       Qt::Alignment align, std::vector<Placed> *out) const;
    int measureRow(const ReportData::Row &row);
    const QByteArray &packLines();
    int unpackLines(const QByteArray &packed);
    QString groupHeading(const ReportData::Row &row, bool continued) const;
    qreal groupHeadingHeight(const ReportData::Row &row, bool continued);
    qreal rowHeight(int lines) const;
    void drawText(ReportCanvas &canvas, const Face &face, const QPointF &at, const QString &text);
    qreal drawGroupHeading(ReportCanvas &canvas, const ReportData::Row &row, bool continued, qreal y);
    qreal drawRowLines(ReportCanvas &canvas, const ReportData::Row &row, int from, int to, qreal y);
    void paintFrame(ReportCanvas &canvas, int page);
    bool paintEach(const std::function<bool(int page, QString *error)> &paintOne, ReportProgress *progress,
                   QString *error);

    const ReportLayout &m_layout;
    const ReportData &m_data;
    QString m_title;
    bool m_grouped;
    Face m_body;
    Face m_bold;
    Face m_title13;
    Face m_title10;
    Face m_footer;
    QSizeF m_size;
    qreal m_hPad;
    qreal m_vPad;
    std::vector<qreal> m_columnX;
    std::vector<qreal> m_columnWidth;
    std::vector<Placed> m_header;   // the header band
    std::vector<Placed> m_headings; // the column headings
    QRectF m_headingBand;           // shaded behind them
    qreal m_headingsTop = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyBottom = 0;
    QString m_date;

    std::unique_ptr<Spool> m_spool;
    std::vector<PageStart> m_starts;
    bool m_cancelled = false;
    bool m_laidOut = false;
    // Where the first pass stands between its steps.
    ReportRecords *m_records = nullptr;
    ReportData::Row m_row;
    qreal m_y = 0;
    bool m_pageEmpty = true;
    bool m_havePrevious = false;
    qint64 m_previousEntry = 0;
    int m_recordCount = 0;
    std::vector<std::vector<TextLine>> m_cellLines; // reused for every row
    std::vector<TextLine> m_scratch;
    QByteArray m_packed;
    std::vector<quint32> m_runGlyphs; // a line of a row, all its cells
    std::vector<QPointF> m_runPositions;
    QString m_runChars; // their characters, one each
};

} // namespace aldmere
