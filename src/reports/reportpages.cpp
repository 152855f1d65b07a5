/*
 * Lays out a report's records on A4 pages in two phases and paints any page on demand. The
 * constructor places the title, the header fields and the column headings once, and fixes the
 * column widths and the body band. startLayOut opens a temporary spool; layOutMore then reads
 * records, normalises and wraps their cells, appends each record with its packed line breaks to
 * the spool, and notes where every page begins as a spool offset and a line within that record.
 * paintPage seeks the spool to a page's start and draws from the stored lines without measuring
 * again. paint sends every page to a paged device or a PdfDocument once layout has finished, and
 * forEachRecord walks the spooled records.
 */
#include "reportpages.h"

#include "pdfdocument.h"
#include "reportcanvas.h"
#include "reportprogress.h"

#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace aldmere {

namespace {

// Layout units per millimetre; at the 1/1200 inch unit named below this is about 47.24, so a 12 mm
// margin is about 567 units.
constexpr qreal unitsPerMm = ReportPages::unitsPerInch / 25.4;
// The margin on each of the four sides of the A4 page, used by pageLayout.
constexpr qreal marginMm = 12;
// Lines a text may take before the rest is cut: the page must keep room for records.
constexpr int maxHeadingLines = 6;
// A group heading keeps at most 4 lines and each header text at most 3; placeWrapped elides the
// last line it keeps.
constexpr int maxGroupLines = 4;
constexpr int maxHeaderLines = 3;
// The progress is also asked every 256 records, so a long run of records on one page can still be
// cancelled.
constexpr int progressEveryRecords = 256;

// Points to layout units at 72 points per inch; e.g. 8 pt gives qRound(8 * 1200 / 72) =
// qRound(133.33) = 133.
int pixels(qreal points)
{
    return qRound(points * ReportPages::unitsPerInch / 72);
}

// Text is set without kerning and ligatures where its script needs no
// shaping, which also makes a PDF's text copy out exactly as stored; sizes
// are in layout units, so the measures hold on every device.
QFont reportFont(qreal points, bool bold = false)
{
    QFont f;
    f.setPixelSize(pixels(points));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Line breaks as "\n", no other control characters, no trailing line breaks.
void normalise(QString &text)
{
    // The fast path leaves text with no control character untouched; such text holds no "\n", so
    // there is no trailing break to strip either.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (plain)
        return;
    // "\r\n" must become one "\n" before the lone "\r" pass below, or each Windows line end would
    // turn into two breaks and an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
        else if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    // Trailing breaks would otherwise wrap into empty lines; "a\n\n" becomes "a", which is one
    // line and not three.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
}

// Normalises every group value and every cell of a record in place, before it is measured and
// spooled.
void normalise(ReportData::Row &row)
{
    for (QString &s : row.group)
        normalise(s);
    for (QString &s : row.cells)
        normalise(s);
}

// Left edge of a text of textWidth in a box at x of width; e.g. width 100 and text 40 give x + 60
// for right alignment and x + 30 for centred.
qreal alignedX(qreal x, qreal width, qreal textWidth, Qt::Alignment align)
{
    if (align & Qt::AlignRight)
        return x + width - textWidth;
    if (align & Qt::AlignHCenter)
        return x + (width - textWidth) / 2;
    return x;
}

// Only Center and Right map to their own alignment; every other value is set left.
Qt::Alignment alignment(LayoutColumn::Align a)
{
    switch (a) {
    case LayoutColumn::Align::Center:
        return Qt::AlignHCenter;
    case LayoutColumn::Align::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

// The records of the first pass, in a temporary file: read again for painting
// any page, without holding them in memory.
class ReportPages::Spool
{
public:
    // The temporary file is created in the system's temporary directory, with QTemporaryFile
    // filling in the XXXXXX; the byte order only has to match between append and read.
    bool open(QString *error)
    {
        m_file.setFileTemplate(QDir(QDir::tempPath()).filePath(QStringLiteral("aldmere-report-XXXXXX")));
        if (!m_file.open())
            return failed(error);
        m_stream.setDevice(&m_file);
        m_stream.setByteOrder(QDataStream::LittleEndian);
        return true;
    }
    // Where the next read starts; reads and seeks move it, and it is apart from end().
    qint64 pos() const { return m_file.pos(); }
    // Where the next record is appended: pages may be read while the first
    // pass still appends.
    qint64 end() const { return m_end; }
    // A record with its cells' lines as the first pass broke them.
    bool append(const ReportData::Row &row, const QByteArray &lines, QString *error)
    {
        // A page painted during layout leaves the file position inside earlier records, so the
        // spool goes back to its end first; otherwise the record would overwrite spooled data.
        if (m_file.pos() != m_end && !seek(m_end, error))
            return false;
        // The field order here must match read() exactly.
        m_stream << row.entryId << row.group << row.cells << lines;
        if (m_stream.status() != QDataStream::Ok)
            return failed(error);
        // m_end moves only after a complete, successful write, so a failed append leaves end() at
        // the last whole record.
        m_end = m_file.pos();
        return true;
    }
    bool finish(QString *error)
    {
        // Flushed once the last record is in, so that later reads see all the data and any pending
        // write error surfaces here.
        if (!m_file.flush() || m_stream.status() != QDataStream::Ok)
            return failed(error);
        return true;
    }
    bool seek(qint64 offset, QString *error)
    {
        // A failed or past-the-end read leaves the stream's status set; without the reset every
        // later read would report failure too.
        m_stream.resetStatus();
        // On failure, failed() fills *error and gives false.
        return m_file.seek(offset) || failed(error);
    }
    bool read(ReportData::Row *row, QByteArray *lines, QString *error)
    {
        // Reads the fields in the order append() wrote them; a bad status becomes an error naming
        // the file.
        m_stream >> row->entryId >> row->group >> row->cells >> *lines;
        return m_stream.status() == QDataStream::Ok || failed(error);
    }

private:
    // Names the temporary file, or its template if the file was never created, with the device's
    // error text.
    bool failed(QString *error)
    {
        *error =
            QStringLiteral("The report's records cannot be kept in the temporary file %1: %2")
                .arg(QDir::toNativeSeparators(m_file.fileName().isEmpty() ? m_file.fileTemplate() : m_file.fileName()),
                     m_file.errorString());
        return false;
    }

    // Kept open for the whole life of the spool; QTemporaryFile removes it when the spool is
    // destroyed.
    QTemporaryFile m_file;
    QDataStream m_stream;
    // Offset just past the last complete record; pages and the empty-report check compare against
    // it.
    qint64 m_end = 0;
};

// Caches, for one font, its metrics, its raw font, its line pitch and its ascent, which every
// placement uses.
ReportPages::Face::Face(const QFont &f)
    : font(f), metrics(f), raw(QRawFont::fromFont(f)), pitch(metrics.lineSpacing()), ascent(metrics.ascent())
{
}

// Text of Latin, Greek and Cyrillic letters without combining marks needs no
// shaping and, set without kerning, has the font's own advances: the glyphs
// are looked up straight, at a fraction of the text engine's cost. Any other
// text goes through the text engine (font fallback, shaping).
bool ReportPages::Face::glyphs(QStringView text, std::vector<quint32> *glyphs, std::vector<QPointF> *advances) const
{
    // Rejects C0 and C1 controls, the soft hyphen, combining diacritical marks (U+0300 to U+036F)
    // and anything from U+0480 up; any of these sends the text through the text engine.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || (u >= 0x300 && u < 0x370) || u >= 0x480)
            return false;
    }
    // Without a usable raw font there are no glyph indexes to look up, so the text engine takes
    // over.
    if (!raw.isValid())
        return false;
    // Glyphs and advances are appended after what the vectors already hold, so drawRowLines can
    // gather many texts into one run.
    const size_t base = glyphs->size();
    const int n = int(text.size());
    glyphs->resize(base + size_t(n));
    int count = n;
    // A count other than one glyph per character, or glyph 0 (the font lacks the character),
    // rejects the fast path; the vector is cut back so a caller's earlier run is kept.
    if (!raw.glyphIndexesForChars(text.data(), n, glyphs->data() + base, &count) || count != n ||
        std::find(glyphs->begin() + qsizetype(base), glyphs->end(), 0u) != glyphs->end()) {
        glyphs->resize(base);
        return false;
    }
    // One advance per glyph, stored as a vector; callers turn these into positions or sum their x
    // parts.
    advances->resize(base + size_t(n));
    raw.advancesForGlyphIndexes(glyphs->data() + base, advances->data() + base, n, QRawFont::SeparateAdvances);
    return true;
}

// Width of a text as drawn: the sum of glyph advances on the fast path, otherwise QFontMetrics'
// advance for the whole string.
qreal ReportPages::Face::width(QStringView text) const
{
    // glyphs() appends, so the scratch vectors are emptied first or earlier texts would add to the
    // sum.
    m_glyphScratch.clear();
    m_advanceScratch.clear();
    if (!glyphs(text, &m_glyphScratch, &m_advanceScratch))
        return metrics.horizontalAdvance(text.toString());
    qreal sum = 0;
    for (const QPointF &a : m_advanceScratch)
        sum += a.x();
    return sum;
}

// Breaks text into lines no wider than width, one or more per "\n"-separated paragraph, with each
// line's start relative to the whole text; an empty text gives no lines and an empty paragraph one
// line of length 0. E.g. "ab\n\ncd" gives (0,2), (3,0), (4,2).
void ReportPages::wrap(const QString &text, const Face &face, qreal width, std::vector<TextLine> *lines)
{
    lines->clear();
    if (text.isEmpty())
        return;
    int start = 0;
    for (;;) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = int(text.size());
        const int length = end - start;
        // Most values fit on one line: measuring them is enough.
        const QStringView paragraph = QStringView(text).mid(start, length);
        // An empty paragraph is not measured; its width 0 always fits, so it still counts as one
        // line.
        const qreal natural = length == 0 ? 0 : face.width(paragraph);
        if (natural <= width) {
            lines->push_back({start, length, natural});
        } else {
            // Only a paragraph wider than the column pays for a QTextLayout;
            // WrapAtWordBoundaryOrAnywhere also breaks a single word longer than the width.
            QTextLayout layout(paragraph.toString(), face.font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // textStart is relative to the paragraph, so the paragraph's start in the text is
                // added.
                lines->push_back({start + line.textStart(), line.textLength(), line.naturalTextWidth()});
            }
            layout.endLayout();
        }
        // The last paragraph has no "\n" after it; end then equals the text's size and the loop
        // stops.
        if (end == text.size())
            break;
        start = end + 1;
    }
}

ReportPages::ReportPages(const ReportLayout &layout, const ReportData &data, const QString &title)
    : m_layout(layout), m_data(data), m_title(title), m_grouped(!layout.group.isEmpty()), m_body(reportFont(8)),
      m_bold(reportFont(8, true)), m_title13(reportFont(13, true)), m_title10(reportFont(10, true)),
      m_footer(reportFont(7)), m_hPad(0.6 * unitsPerMm), m_vPad(0.35 * unitsPerMm)
{
    // The printable area of A4 in millimetres, scaled to layout units; portrait gives 186 mm,
    // about 8787 units, across.
    const QRectF paint = pageLayout().paintRect(QPageLayout::Millimeter);
    m_size = QSizeF(paint.width() * unitsPerMm, paint.height() * unitsPerMm);
    // The C locale keeps the footer date in English month abbreviations whatever the system
    // locale.
    m_date = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"));
    // One line list per layout column; measureRow and drawRowLines read each record's cells by
    // these column indexes.
    m_cellLines.resize(m_layout.columns.size());
    layOutHeader();
    layOutColumns();
}

ReportPages::~ReportPages() = default;

// A4 with 12 mm margins, landscape when the layout asks for it; paint sets this on the device.
QPageLayout ReportPages::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

qreal ReportPages::placeWrapped(const QString &text, const Face &face, qreal x, qreal y, qreal width, int maxLines,
                                Qt::Alignment align, std::vector<Placed> *out) const
{
    std::vector<TextLine> lines;
    wrap(text, face, width, &lines);
    const int shown = std::min(int(lines.size()), maxLines);
    for (int i = 0; i < shown; ++i) {
        QString part = text.mid(lines[i].start, lines[i].length);
        qreal partWidth = lines[i].width;
        if (i == shown - 1 && shown < int(lines.size())) {
            // Cut: what does not fit ends the last line shown, elided.
            part = face.metrics.elidedText(text.mid(lines[i].start).simplified(), Qt::ElideRight, width);
            partWidth = face.metrics.horizontalAdvance(part);
        }
        out->push_back({QPointF(alignedX(x, width, partWidth, align), y + face.ascent + i * face.pitch), part, &face});
    }
    return y + shown * face.pitch;
}

// The title sits on the left 65% of the width and the company right-aligned in the rest, both from
// the top; y continues below whichever is lower.
void ReportPages::layOutHeader()
{
    const qreal width = m_size.width();
    const qreal left = width * 0.65;
    const QString company = m_data.headerValue(QStringLiteral("Company"));
    qreal y = std::max(placeWrapped(m_title, m_title13, 0, 0, left - m_hPad, maxHeaderLines, Qt::AlignLeft, &m_header),
                       placeWrapped(company, m_body, left, 0, width - left, maxHeaderLines, Qt::AlignRight, &m_header));
    struct Pair {
        QString caption;
        QString value;
    };
    std::vector<Pair> pairs;
    for (const QString &field : m_layout.header) {
        QString value = m_data.headerValue(field);
        normalise(value);
        // Company is already shown at the top, and an empty value would leave a bare caption, so
        // both are skipped.
        if (field.compare(QLatin1String("Company"), Qt::CaseInsensitive) == 0 || value.isEmpty())
            continue;
        // Report_Title gets a line of its own in 10 pt bold across the full width rather than a
        // captioned cell.
        if (field.compare(QLatin1String("Report_Title"), Qt::CaseInsensitive) == 0) {
            y = placeWrapped(value, m_title10, 0, y + m_vPad, width, maxHeaderLines, Qt::AlignLeft, &m_header);
            continue;
        }
        // A field with no print caption is taken as a user heading: a name ending in "1" takes its
        // caption from Userhead1, any other from Userhead2.
        QString caption = printHeaderCaption(field);
        if (caption.isEmpty()) // a user heading, captioned by its own caption field
            caption = m_data.headerValue(field.endsWith(QLatin1Char('1')) ? QStringLiteral("Userhead1")
                                                                          : QStringLiteral("Userhead2"));
        normalise(caption);
        pairs.push_back({caption.simplified(), value});
    }
    // Three pairs to a line, each its caption in bold and its value after it.
    const qreal cell = width / 3;
    for (size_t i = 0; i < pairs.size(); i += 3) {
        const qreal top = y + m_vPad;
        qreal bottom = top;
        for (size_t j = i; j < std::min(i + 3, pairs.size()); ++j) {
            const qreal x = cell * qreal(j - i);
            // The caption is cut to half a cell, so the value always keeps at least half the cell
            // less padding.
            const QString caption = m_bold.metrics.elidedText(pairs[j].caption, Qt::ElideRight, cell / 2 - m_hPad);
            const qreal captionWidth =
                m_bold.metrics.horizontalAdvance(caption) + m_bold.metrics.horizontalAdvance(QLatin1Char(' '));
            m_header.push_back({QPointF(x, top + m_bold.ascent), caption, &m_bold});
            // A line of pairs is as tall as its tallest value, and never less than one bold line.
            bottom =
                std::max({bottom, top + m_bold.pitch,
                          placeWrapped(pairs[j].value, m_body, x + captionWidth, top, cell - captionWidth - 2 * m_hPad,
                                       maxHeaderLines, Qt::AlignLeft, &m_header)});
        }
        y = bottom;
    }
    // Column headings start 2 mm below the header.
    m_headingsTop = y + 2 * unitsPerMm;
}

// Shares the page width among the columns by their width values, places their headings in a grey
// band and fixes the body band between that band and the footer.
void ReportPages::layOutColumns()
{
    const int columns = int(m_layout.columns.size());
    const qreal width = m_size.width();
    // A date column is never narrower than a DD,Mon,YYYY date: the others give way.
    qreal dateWidth = 0;
    // The widest "00,Mon,0000" over all twelve short month names, plus padding and one unit, is
    // the narrowest a date column may be.
    for (int month = 1; month <= 12; ++month)
        dateWidth = std::max(
            dateWidth, m_body.metrics.horizontalAdvance(
                           QStringLiteral("00,%1,0000").arg(QLocale::c().monthName(month, QLocale::ShortFormat))));
    dateWidth += 2 * m_hPad + 1;
    std::vector<bool> fixed(columns, false);
    m_columnWidth.assign(columns, 0);
    // Each pass shares what the fixed date columns leave by the others' width values; any date
    // column that comes out too narrow is fixed and the pass repeats. E.g. width 1000, date share
    // 1, text share 9: the date gets 100; with a minimum of 150 it is fixed at 150 and the text
    // column gets 850.
    for (bool changed = true; changed;) {
        changed = false;
        qreal shares = 0;
        qreal rest = width;
        for (int c = 0; c < columns; ++c) {
            if (fixed[c])
                rest -= dateWidth;
            else
                shares += m_layout.columns.at(c).width;
        }
        // rest <= 0 or shares <= 0 means fixed dates would take the whole page (or every column is
        // fixed), so the plain proportional share is used instead.
        if (rest <= 0 || shares <= 0) {
            // Too many dates for the page: every column keeps its share.
            fixed.assign(columns, false);
            qreal all = 0;
            for (const LayoutColumn &c : m_layout.columns)
                all += c.width;
            for (int c = 0; c < columns; ++c)
                m_columnWidth[c] = width * m_layout.columns.at(c).width / all;
            break;
        }
        for (int c = 0; c < columns; ++c) {
            m_columnWidth[c] = fixed[c] ? dateWidth : rest * m_layout.columns.at(c).width / shares;
            if (!fixed[c] && m_layout.columns.at(c).date && m_columnWidth[c] < dateWidth) {
                fixed[c] = true;
                changed = true;
            }
        }
    }
    // Left edges run from 0, each column starting where the one before ends.
    m_columnX.assign(columns, 0);
    for (int c = 1; c < columns; ++c)
        m_columnX[c] = m_columnX[c - 1] + m_columnWidth[c - 1];

    // Headings are padded inside their columns; the band reaches from the headings' top to the
    // tallest caption plus padding.
    qreal bottom = m_headingsTop + m_vPad;
    for (int c = 0; c < columns; ++c) {
        const LayoutColumn &column = m_layout.columns.at(c);
        QString caption = column.caption;
        normalise(caption);
        bottom = std::max(bottom, placeWrapped(caption, m_bold, m_columnX[c] + m_hPad, m_headingsTop + m_vPad,
                                               m_columnWidth[c] - 2 * m_hPad, maxHeadingLines, alignment(column.align),
                                               &m_headings));
    }
    m_headingBand = QRectF(0, m_headingsTop, width, bottom + m_vPad - m_headingsTop);
    m_bodyTop = m_headingBand.bottom() + m_vPad;
    // The body stops above a footer line plus 2 mm.
    m_bodyBottom = m_size.height() - m_footer.pitch - 2 * unitsPerMm;
}

// Height of a row of the given lines with padding above and below; e.g. 3 lines are 2 * m_vPad + 3
// * pitch.
qreal ReportPages::rowHeight(int lines) const
{
    return 2 * m_vPad + lines * m_body.pitch;
}

// Wraps every cell to its column width less padding into m_cellLines and returns the most lines of
// any cell, at least 1 even when every cell is empty.
int ReportPages::measureRow(const ReportData::Row &row)
{
    int lines = 1;
    for (int c = 0; c < int(m_cellLines.size()); ++c) {
        wrap(row.cells.at(c), m_body, m_columnWidth[c] - 2 * m_hPad, &m_cellLines[c]);
        lines = std::max(lines, int(m_cellLines[c].size()));
    }
    return lines;
}

// The lines of every cell, as measureRow left them, kept with the record so
// that painting a page measures nothing again: per cell its count of lines,
// then the lines.
const QByteArray &ReportPages::packLines()
{
    // Reused buffer: the reference returned is good only until the next pack or spool read refills
    // it.
    m_packed.clear();
    for (const std::vector<TextLine> &lines : m_cellLines) {
        const qint32 count = qint32(lines.size());
        // The TextLine structs go as raw bytes; only unpackLines of this program reads them back.
        m_packed.append(reinterpret_cast<const char *>(&count), sizeof count);
        m_packed.append(reinterpret_cast<const char *>(lines.data()), qsizetype(lines.size() * sizeof(TextLine)));
    }
    return m_packed;
}

// Refills m_cellLines from a spooled record and returns its most lines, at least 1, as measureRow
// did.
int ReportPages::unpackLines(const QByteArray &packed)
{
    const char *at = packed.constData();
    const char *const end = at + packed.size();
    int most = 1;
    for (std::vector<TextLine> &lines : m_cellLines) {
        qint32 count = 0;
        // A missing count counts as 0, and the clamp never lets a count run past the bytes that
        // remain, so short data gives fewer lines and no overread.
        if (end - at >= qsizetype(sizeof count)) {
            std::memcpy(&count, at, sizeof count);
            at += sizeof count;
        }
        count = std::clamp<qint32>(count, 0, qint32((end - at) / qsizetype(sizeof(TextLine))));
        lines.resize(size_t(count));
        std::memcpy(static_cast<void *>(lines.data()), at, size_t(count) * sizeof(TextLine));
        at += qsizetype(count) * qsizetype(sizeof(TextLine));
        most = std::max(most, int(count));
    }
    return most;
}

// Each group caption with its value, joined by five spaces; e.g. "Region: North     Town: Leeds",
// with " (continued)" on a page that goes on with an entry.
QString ReportPages::groupHeading(const ReportData::Row &row, bool continued) const
{
    QStringList parts;
    for (int g = 0; g < row.group.size(); ++g)
        parts << m_data.groupCaptions.at(g) + QStringLiteral(": ") + row.group.at(g);
    QString text = parts.join(QStringLiteral("     "));
    if (continued)
        text += QStringLiteral(" (continued)");
    return text;
}

// Matches drawGroupHeading: 1 to 4 bold lines plus padding, so layout reserves what painting uses.
qreal ReportPages::groupHeadingHeight(const ReportData::Row &row, bool continued)
{
    wrap(groupHeading(row, continued), m_bold, m_size.width() - 2 * m_hPad, &m_scratch);
    return 2 * m_vPad + std::clamp(int(m_scratch.size()), 1, maxGroupLines) * m_bold.pitch;
}

// A text the face sets one glyph per character goes as glyphs, with its
// characters; any other through the text engine.
void ReportPages::drawText(ReportCanvas &canvas, const Face &face, const QPointF &at, const QString &text)
{
    // Glyph advances become absolute positions from the baseline point; e.g. advances 10 and 12 at
    // x = 100 give 100 and 110, and the pen ends at 122.
    m_runGlyphs.clear();
    m_runPositions.clear();
    if (!face.glyphs(text, &m_runGlyphs, &m_runPositions)) {
        canvas.drawText(at, text, face.font);
        return;
    }
    QPointF pen = at;
    for (QPointF &p : m_runPositions) {
        const QPointF advance = p;
        p = pen;
        pen += advance;
    }
    // The characters go with the glyphs so that a PDF's text can be copied out.
    canvas.drawGlyphs(face.raw, m_runGlyphs.data(), m_runPositions.data(), int(m_runGlyphs.size()), text.constData());
}

// Draws the heading of the record's entry below y and returns the y under it; it is one line high
// even for an empty text, as groupHeadingHeight assumes.
qreal ReportPages::drawGroupHeading(ReportCanvas &canvas, const ReportData::Row &row, bool continued, qreal y)
{
    std::vector<Placed> placed;
    const qreal bottom = placeWrapped(groupHeading(row, continued), m_bold, m_hPad, y + m_vPad,
                                      m_size.width() - 2 * m_hPad, maxGroupLines, Qt::AlignLeft, &placed);
    for (const Placed &p : placed)
        drawText(canvas, m_bold, p.baseline, p.text);
    return std::max(bottom, y + m_vPad + m_bold.pitch) + m_vPad;
}

// Draws lines from to to of every cell of a record, the first at y plus padding; a cell with fewer
// lines draws only those in range. It returns y plus the same rowHeight the layout pass reserved.
qreal ReportPages::drawRowLines(ReportCanvas &canvas, const ReportData::Row &row, int from, int to, qreal y)
{
    const qreal top = y + m_vPad + m_body.ascent;
    // The plain texts of all cells go to the device as one run of glyphs:
    // one text object in a PDF rather than one per cell.
    m_runGlyphs.clear();
    m_runPositions.clear();
    m_runChars.clear();
    for (int c = 0; c < int(m_cellLines.size()); ++c) {
        const QString &text = row.cells.at(c);
        const std::vector<TextLine> &lines = m_cellLines[c];
        const Qt::Alignment align = alignment(m_layout.columns.at(c).align);
        const qreal x = m_columnX[c] + m_hPad;
        const qreal width = m_columnWidth[c] - 2 * m_hPad;
        for (int i = from; i < std::min(to, int(lines.size())); ++i) {
            const TextLine &l = lines[i];
            const QPointF at(alignedX(x, width, l.width, align), top + (i - from) * m_body.pitch);
            const QStringView part = QStringView(text).mid(l.start, l.length);
            const size_t first = m_runGlyphs.size();
            // A text the face cannot set glyph by glyph is drawn on its own through the text
            // engine and left out of the run.
            if (!m_body.glyphs(part, &m_runGlyphs, &m_runPositions)) {
                canvas.drawText(at, part.toString(), m_body.font);
                continue;
            }
            m_runChars.append(part);
            // Each glyph at the whole layout unit (1/1200 inch) nearest its
            // place: a PDF then writes its positions as short whole numbers.
            QPointF pen = at;
            // Only x is rounded; y is the baseline of the line, shared by all its glyphs.
            for (size_t g = first; g < m_runPositions.size(); ++g) {
                const QPointF advance = m_runPositions[g];
                m_runPositions[g] = QPointF(std::round(pen.x()), pen.y());
                pen += advance;
            }
        }
    }
    canvas.drawGlyphs(m_body.raw, m_runGlyphs.data(), m_runPositions.data(), int(m_runGlyphs.size()),
                      m_runChars.constData());
    return y + rowHeight(to - from);
}

// Both layout phases in one call, reading every record before returning.
bool ReportPages::layOut(ReportRecords &records, ReportProgress *progress, QString *error)
{
    return startLayOut(records, error) && finishLayOut(progress, error);
}

bool ReportPages::startLayOut(ReportRecords &records, QString *error)
{
    // Earlier state is dropped first; m_records stays null until the spool opens, so a failed open
    // leaves layOutMore reporting failure.
    m_cancelled = false;
    m_laidOut = false;
    m_records = nullptr;
    m_starts.clear();
    m_spool = std::make_unique<Spool>();
    if (!m_spool->open(error))
        return false;
    m_records = &records;
    // The first page always starts at the first record's first line with a fresh entry.
    m_starts.push_back({0, 0, true});
    m_y = m_bodyTop;
    m_pageEmpty = true;
    m_havePrevious = false;
    m_previousEntry = 0;
    m_recordCount = 0;
    return true;
}

// Runs layOutMore with no record limit until the records are used up or something fails.
bool ReportPages::finishLayOut(ReportProgress *progress, QString *error)
{
    while (!m_laidOut) {
        if (!layOutMore(std::numeric_limits<int>::max(), progress, error))
            return false;
    }
    return true;
}

// Lays out up to the given number of records and returns true; m_laidOut tells whether the end was
// reached or the caller must call again. After the end or any failure m_records is null, so a
// later call fails unless layout finished. paintPage shares m_cellLines and m_packed with this
// pass, so pages are painted between calls, not during one.
bool ReportPages::layOutMore(int records, ReportProgress *progress, QString *error)
{
    m_cancelled = false;
    if (m_laidOut)
        return true;
    if (!m_records) {
        *error = QStringLiteral("The report's records could not be read to the end");
        return false;
    }
    const qreal top = m_bodyTop;
    const qreal bottom = m_bodyBottom;
    // A stop asked for within a record takes effect after it, so that the
    // pass can go on from the next one.
    bool stop = false;
    // A new page starts at this record's offset and the given line, and asking the progress here
    // lets a cancel arrive on every page.
    auto newPage = [&](qint64 offset, int line, bool freshEntry) {
        m_starts.push_back({offset, line, freshEntry});
        m_y = top;
        m_pageEmpty = true;
        if (progress && !progress->layingOut(pageCount()))
            stop = true;
    };
    ReportData::Row &row = m_row;
    for (int done = 0; done < records; ++done) {
        if (!m_records->next(&row)) {
            const QString failure = m_records->error();
            m_records = nullptr;
            // next() returning false with an error is a read failure; without one it is the end of
            // the records.
            if (!failure.isEmpty()) {
                *error = failure;
                return false;
            }
            if (!m_spool->finish(error))
                return false;
            m_laidOut = true;
            return true;
        }
        normalise(row);
        const int lines = measureRow(row);
        const qint64 offset = m_spool->end();
        if (!m_spool->append(row, packLines(), error)) {
            m_records = nullptr;
            return false;
        }
        // A record starts a fresh entry when its entry id differs from the previous record's; the
        // first record always does.
        const bool fresh = !m_havePrevious || row.entryId != m_previousEntry;
        m_havePrevious = true;
        m_previousEntry = row.entryId;
        int line = 0;
        for (;;) {
            const bool freshHere = fresh && line == 0;
            // At the top of a page the entry's heading comes first, marked
            // "(continued)" unless the entry starts there.
            qreal heading = 0;
            // On an empty page the heading sits at the top, marked continued unless this is the
            // first line of a fresh entry; mid-page only a fresh entry adds a heading.
            if (m_grouped && m_pageEmpty)
                m_y = top + groupHeadingHeight(row, !freshHere);
            else if (m_grouped && freshHere)
                heading = groupHeadingHeight(row, false);
            const int rest = lines - line;
            if (m_y + heading + rowHeight(rest) <= bottom) {
                m_y += heading + rowHeight(rest);
                m_pageEmpty = false;
                break;
            }
            // Whole lines that would still fit here after any heading and padding.
            const int fit = int(std::floor((bottom - m_y - heading - 2 * m_vPad) / m_body.pitch));
            const qreal topOfNext = top + (m_grouped ? groupHeadingHeight(row, !freshHere) : 0);
            // A record that would fit whole on a new page, or of which not one line fits here,
            // moves to the next page; an empty page never moves on, which keeps the loop from
            // spinning.
            if (!m_pageEmpty && (topOfNext + rowHeight(rest) <= bottom || fit < 1)) {
                newPage(offset, line, freshHere);
                continue;
            }
            // Taller than a page: as many lines as fit, the rest on the next.
            line += std::clamp(fit, 1, rest);
            m_pageEmpty = false;
            if (line >= lines) {
                // The page counts as full once a split record ends on it, so the next record
                // starts a new page.
                m_y = bottom;
                break;
            }
            newPage(offset, line, false);
        }
        if (++m_recordCount % progressEveryRecords == 0 && progress && !progress->layingOut(pageCount()))
            stop = true;
        // Stopping here, after the record is spooled and placed, keeps the page starts and spool
        // consistent, so another layOutMore can go on from the next record.
        if (stop) {
            m_cancelled = true;
            *error = ReportProgress::cancelledText();
            return false;
        }
    }
    return true;
}

void ReportPages::paintFrame(ReportCanvas &canvas, int page)
{
    // Each header piece carries its own face; the headings all use the bold face.
    for (const Placed &p : m_header)
        drawText(canvas, *p.face, p.baseline, p.text);
    canvas.fillRect(m_headingBand, QColor(225, 225, 225));
    for (const Placed &p : m_headings)
        drawText(canvas, m_bold, p.baseline, p.text);
    // The footer sits on the bottom edge of the paint area, the date left and the page number
    // right-aligned.
    const qreal baseline = m_size.height() - m_footer.metrics.descent();
    drawText(canvas, m_footer, QPointF(0, baseline), m_date);
    // Painted before the count is known (a preview), the footer says so
    // rather than give the pages so far.
    const QString number = m_laidOut ? QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount())
                                     : QStringLiteral("Page %1 of %2").arg(page + 1).arg(QChar(0x2026));
    drawText(canvas, m_footer, QPointF(m_size.width() - m_footer.width(number), baseline), number);
}

bool ReportPages::paintPage(QPainter &painter, int page, QString *error)
{
    // Wraps the painter in a canvas and paints through the canvas overload.
    PainterCanvas canvas(painter);
    return paintPage(canvas, page, error);
}

bool ReportPages::paintPage(ReportCanvas &canvas, int page, QString *error)
{
    // Only pages already begun in the layout pass can be painted.
    if (!m_spool || page < 0 || page >= pagesReady()) {
        *error = QStringLiteral("The report has no page %1").arg(page + 1);
        return false;
    }
    paintFrame(canvas, page);
    // A spool with no records still has its first page, which shows the frame and this line.
    if (m_spool->end() == 0) {
        drawText(canvas, m_body, QPointF(m_hPad, m_bodyTop + m_vPad + m_body.ascent),
                 QStringLiteral("No records meet the selection."));
        return true;
    }
    const PageStart start = m_starts[page];
    // A page ends where the next begins; the last page runs to the spool's end.
    const PageStart end = page + 1 < pageCount() ? m_starts[page + 1] : PageStart{m_spool->end(), 0, false};
    if (!m_spool->seek(start.offset, error))
        return false;
    qreal y = m_bodyTop;
    bool first = true;
    qint64 previousEntry = 0;
    ReportData::Row row;
    for (;;) {
        const qint64 offset = m_spool->pos();
        if (offset > end.offset || (offset == end.offset && end.line == 0))
            break;
        if (!m_spool->read(&row, &m_packed, error))
            return false;
        const int lines = unpackLines(m_packed);
        const int from = first ? start.line : 0;
        const int to = offset == end.offset ? end.line : lines;
        // The page's first record always gets a heading, continued by the same rule as the layout
        // pass; later records get one only when the entry changes.
        if (m_grouped && first)
            y = drawGroupHeading(canvas, row, !(start.freshEntry && start.line == 0), y);
        else if (m_grouped && row.entryId != previousEntry)
            y = drawGroupHeading(canvas, row, false, y);
        y = drawRowLines(canvas, row, from, to, y);
        first = false;
        previousEntry = row.entryId;
        if (offset == end.offset)
            break;
    }
    return true;
}

// Paints the pages one after the other, telling the progress after each.
bool ReportPages::paintEach(const std::function<bool(int, QString *)> &paintOne, ReportProgress *progress,
                            QString *error)
{
    // Requires a finished layout so that the page count is final; progress->painted gets the pages
    // done and the total, and a false cancels.
    m_cancelled = false;
    if (!m_laidOut) {
        *error = QStringLiteral("The report's pages are not counted yet");
        return false;
    }
    for (int page = 0; page < pageCount(); ++page) {
        if (!paintOne(page, error))
            return false;
        if (progress && !progress->painted(page + 1, pageCount())) {
            m_cancelled = true;
            *error = ReportProgress::cancelledText();
            return false;
        }
    }
    return true;
}

// Sets the report's page layout on the device and paints every page with one painter.
bool ReportPages::paint(QPagedPaintDevice &device, ReportProgress *progress, QString *error)
{
    m_cancelled = false;
    if (!m_laidOut) {
        *error = QStringLiteral("The report's pages are not counted yet");
        return false;
    }
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("The report cannot be drawn on the chosen output");
        return false;
    }
    PainterCanvas canvas(painter);
    // A printer whose margins are wider than the report's gets the page a
    // little smaller. A device at the layout's resolution is painted unscaled:
    // a PDF then carries no transformation with every text.
    qreal scale = std::min(device.width() / m_size.width(), device.height() / m_size.height());
    if (std::abs(scale - 1) < 0.001)
        scale = 1;
    bool ok = paintEach(
        [&](int page, QString *why) {
            if (page > 0 && !device.newPage()) {
                *why = QStringLiteral("The report output refused a new page");
                return false;
            }
            if (scale != 1) {
                // Saved and restored each page so that the scale does not compound from page to
                // page.
                painter.save();
                painter.scale(scale, scale);
            }
            const bool painted = paintPage(canvas, page, why);
            if (scale != 1)
                painter.restore();
            return painted;
        },
        progress, error);
    // A print job stops unprinted rather than with the pages so far.
    if (m_cancelled) {
        if (auto *printer = dynamic_cast<QPrinter *>(&device))
            printer->abort();
    }
    // A failed end turns success into failure, but an earlier error message is kept.
    if (!painter.end() && ok) {
        *error = QStringLiteral("The report output could not be finished");
        ok = false;
    }
    return ok;
}

bool ReportPages::paint(PdfDocument &pdf, ReportProgress *progress, QString *error)
{
    // A font the PDF cannot embed is reported by name; any other failure by the document's error
    // text.
    auto failed = [&](QString *why) {
        *why = pdf.unsupported() ? QStringLiteral("The font %1 cannot be embedded in a PDF").arg(pdf.unsupportedFont())
                                 : pdf.errorString();
        return false;
    };
    const bool ok = paintEach(
        [&](int page, QString *why) {
            if (!pdf.beginPage())
                return failed(why);
            if (!paintPage(pdf, page, why))
                return false;
            // The unsupported font is checked after each page, so painting stops at the first page
            // that needs it.
            return (pdf.endPage() && !pdf.unsupported()) || failed(why);
        },
        progress, error);
    // The document is finished only when every page painted.
    return ok && (pdf.finish() || failed(error));
}

// Hands each spooled record, in order, to visit; with no spool there is nothing to visit and the
// result is true. A false from visit ends the walk and is returned, with *error not set here.
bool ReportPages::forEachRecord(const std::function<bool(const ReportData::Row &)> &visit, QString *error)
{
    if (!m_spool)
        return true;
    if (!m_laidOut) {
        *error = QStringLiteral("The report's records are not all read yet");
        return false;
    }
    if (!m_spool->seek(0, error))
        return false;
    ReportData::Row row;
    while (m_spool->pos() < m_spool->end()) {
        // The packed lines are read into m_packed only to get past them; they are not unpacked.
        if (!m_spool->read(&row, &m_packed, error))
            return false;
        if (!visit(row))
            return false;
    }
    return true;
}

} // namespace aldmere
