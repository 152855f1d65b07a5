/*
 * Writes a PDF straight to a QIODevice, one object after another, keeping the byte offset of each
 * object for the cross-reference table at the end. The constructor writes the header and catalog.
 * beginPage and endPage gather one page's drawing commands in m_content and write them as a
 * compressed stream plus a page object. drawText shapes a string with QTextLayout and hands each
 * glyph run to drawGlyphs, which registers the font through fontFor and marks the glyphs it uses.
 * finish must come last: it embeds each font as a TrueType subset built by subsetFont, with a
 * ToUnicode map, then writes the resources, page tree, info and xref. After the first failed write
 * m_error is set, and every later write returns false.
 */
#include "pdfdocument.h"

#include <QGlyphRun>
#include <QIODevice>
#include <QTextLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace aldmere {

namespace {

// Light compression: page contents are repetitive, and speed matters more
// than the last few per cent.
constexpr int compressionLevel = 3;
// A glyph further than this (in layout units) from where the widths put it
// gets moved there; closer, it stays where the widths put it.
constexpr qreal placeTolerance = 1;

// 24 bytes hold any long long in decimal: at most 19 digits plus a sign.
void appendInt(QByteArray &out, long long v)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr - buffer);
}

// A number with at most `decimals` places, without trailing zeros.
void appendNumber(QByteArray &out, double v, int decimals = 2)
{
    // The value is rounded to an integer of 10^decimals before it is printed. Example with
    // decimals 2: 1.5 gives scaled 150, whole part 1, fraction 50, and only the digit 5 is
    // written, so the output is "1.5".
    long long factor = 1;
    for (int i = 0; i < decimals; ++i)
        factor *= 10;
    long long scaled = std::llround(v * double(factor));
    // The sign is taken off first so that values between -1 and 0 still get their minus sign.
    // Example: -0.5 gives scaled -50 and is written as "-0.5".
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    appendInt(out, scaled / factor);
    long long fraction = scaled % factor;
    if (fraction == 0)
        return;
    out += '.';
    // Digits go from the highest fraction place down, so leading zeros are kept and the loop stops
    // once the rest is zero. Example: 0.05 gives scaled 5, which is written as "0.05".
    for (long long digit = factor / 10; digit > 0 && fraction > 0; digit /= 10) {
        out += char('0' + fraction / digit);
        fraction %= digit;
    }
}

// Only the low 16 bits are written, always as four upper-case digits.
void appendHex4(QByteArray &out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(hex, 4);
}

// A character as UTF-16 in hex, as a character map and a text string want it.
void appendUtf16(QByteArray &out, char32_t c)
{
    // A character above the 16-bit range becomes a surrogate pair of two four-digit groups.
    // Example: U+1F600 gives D83DDE00.
    if (c > 0xffff) {
        appendHex4(out, QChar::highSurrogate(c));
        appendHex4(out, QChar::lowSurrogate(c));
    } else {
        appendHex4(out, c);
    }
}

// A PDF text string in UTF-16BE, marked by the FEFF byte order mark. QString already holds UTF-16
// units, so surrogate pairs pass through as they are.
QByteArray textString(const QString &text)
{
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

// Reading past the end gives 0 instead of touching memory. A short or missing table therefore
// reads as zeros.
quint32 be16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + at;
    return quint32(p[0]) << 8 | p[1];
}

// The same 16 bits read as a signed value, as the font's FWord and numberOfContours fields are.
qint32 be16s(const QByteArray &data, qsizetype at)
{
    return qint16(quint16(be16(data, at)));
}

quint32 be32(const QByteArray &data, qsizetype at)
{
    return be16(data, at) << 16 | be16(data, at + 2);
}

// No bounds check: `at + 1` must lie inside data.
void putBe16(QByteArray &data, qsizetype at, quint32 v)
{
    data[at] = char(v >> 8);
    data[at + 1] = char(v);
}

void appendBe16(QByteArray &out, quint32 v)
{
    out += char(v >> 8);
    out += char(v);
}

void appendBe32(QByteArray &out, quint32 v)
{
    appendBe16(out, v >> 16);
    appendBe16(out, v & 0xffff);
}

// TrueType table checksum: the sum of big-endian 32-bit words, with the last word padded with zero
// bytes. The sum wraps modulo 2^32.
quint32 tableChecksum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | (at + i < table.size() ? uchar(table[at + i]) : 0u);
        sum += word;
    }
    return sum;
}

// The zlib stream qCompress makes, without the length it puts in front.
QByteArray deflated(const QByteArray &data)
{
    // qCompress puts the uncompressed length in front as four bytes. Removing them leaves the
    // plain zlib stream that /FlateDecode reads.
    QByteArray z = qCompress(data, compressionLevel);
    z.remove(0, 4);
    return z;
}

} // namespace

// One embedded font, found by key. The vectors are indexed by glyph id and are glyphCount long.
// `used` decides both what subsetFont keeps and which widths and ToUnicode entries are written.
struct PdfDocument::Font {
    QRawFont raw;
    QString key;
    QByteArray baseName; // with its subset tag
    int object = 0;      // the Type0 font
    int number = 0;      // the resource is /F<number>
    int glyphCount = 0;
    qreal unitsPerEm = 1000;
    std::vector<int> widths; // by glyph, in 1/1000 of the text size, as written
    std::vector<bool> used;
    std::vector<char32_t> unicode; // by glyph, 0 when not known
};

// m_scale turns layout units into points. Example: 1200 units per inch gives 0.06. PDF measures y
// upwards from the bottom of the paper, so the printed part's top edge lies at the paper height
// minus its top margin.
PdfDocument::PdfDocument(QIODevice &out, const QPageLayout &layout, qreal unitsPerInch, const QString &title)
    : m_out(out), m_title(title), m_scale(72.0 / unitsPerInch)
{
    m_paper = layout.fullRect(QPageLayout::Point);
    const QRectF printed = layout.paintRect(QPageLayout::Point);
    m_origin = QPointF(printed.left(), m_paper.height() - printed.top());
    // Index 0 is the free entry of the xref table, and objects 1 to 4 are reserved. The catalog
    // points at the page tree object 2, which only finish writes.
    m_offsets.assign(infoObject + 1, 0);
    // The second line holds bytes above 127 so that readers treat the file as binary.
    write("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
    startObject(catalogObject);
    write("<</Type/Catalog/Pages 2 0 R>>\nendobj\n");
}

PdfDocument::~PdfDocument() = default;

// A new number with offset 0. The real offset is filled in when startObject writes it.
int PdfDocument::newObject()
{
    m_offsets.push_back(0);
    return int(m_offsets.size()) - 1;
}

bool PdfDocument::write(const QByteArray &bytes)
{
    // Sticky error: after a failure nothing more is written, and the first reason is kept.
    if (!m_error.isEmpty())
        return false;
    if (m_out.write(bytes) != bytes.size()) {
        m_error = m_out.errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("the file could not be written");
        return false;
    }
    m_written += bytes.size();
    return true;
}

bool PdfDocument::startObject(int object)
{
    // The offset must be taken before the header is written, because the xref entry points at the
    // "n 0 obj" line.
    m_offsets[size_t(object)] = m_written;
    QByteArray head;
    appendInt(head, object);
    head += " 0 obj\n";
    return write(head);
}

bool PdfDocument::writeStream(int object, const QByteArray &data, const QByteArray &extra)
{
    // /Length is the size of data as given, so for a compressed stream it is the compressed size.
    // `extra` is added to the same dictionary.
    QByteArray head = "<</Length ";
    appendInt(head, data.size());
    head += extra;
    head += ">>\nstream\n";
    return startObject(object) && write(head) && write(data) && write("\nendstream\nendobj\n");
}

bool PdfDocument::beginPage()
{
    // Each page's content stream starts with no font set, so the Tf cache is cleared.
    m_content.clear();
    m_inPage = true;
    m_currentFont = nullptr;
    m_currentSize = 0;
    // Layout units, y downwards, from the printed part's corner.
    appendNumber(m_content, m_scale, 6);
    m_content += " 0 0 ";
    appendNumber(m_content, -m_scale, 6);
    m_content += ' ';
    appendNumber(m_content, m_origin.x(), 3);
    m_content += ' ';
    appendNumber(m_content, m_origin.y(), 3);
    m_content += " cm\n0 g\n";
    return m_error.isEmpty();
}

bool PdfDocument::endPage()
{
    m_inPage = false;
    // The content stream is written before the page object that refers to it. Every page shares
    // resources object 3 and has the page tree 2 as its parent.
    const int content = newObject();
    if (!writeStream(content, deflated(m_content), "/Filter/FlateDecode"))
        return false;
    const int page = newObject();
    m_pages.push_back(page);
    QByteArray dict = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 ";
    appendNumber(dict, m_paper.width(), 3);
    dict += ' ';
    appendNumber(dict, m_paper.height(), 3);
    dict += "]/Resources 3 0 R/Contents ";
    appendInt(dict, content);
    dict += " 0 R>>\nendobj\n";
    return startObject(page) && write(dict);
}

PdfDocument::Font *PdfDocument::fontFor(const QRawFont &raw)
{
    // First an identity check against QRawFonts seen before, so a known font needs no name lookup.
    for (const auto &[seen, font] : m_recent) {
        if (seen == raw)
            return font;
    }
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(raw.familyName(), raw.styleName()).arg(raw.weight()).arg(int(raw.style()));
    Font *found = nullptr;
    for (const auto &font : m_fonts) {
        if (font->key == key)
            found = font.get();
    }
    if (!found) {
        const QByteArray head = raw.fontTable("head");
        const QByteArray hhea = raw.fontTable("hhea");
        const QByteArray hmtx = raw.fontTable("hmtx");
        const QByteArray maxp = raw.fontTable("maxp");
        // head must reach indexToLocFormat at offset 50, hhea must reach numberOfHMetrics at 34,
        // and maxp must reach numGlyphs at 4. A font without glyf and loca has no TrueType
        // outlines.
        if (raw.fontTable("glyf").isEmpty() || raw.fontTable("loca").isEmpty() || head.size() < 54 ||
            hhea.size() < 36 || maxp.size() < 6 || hmtx.size() < 4) {
            // Only the first unsupported family is named. Text in such a font is then dropped from
            // the page.
            if (m_unsupportedFont.isEmpty())
                m_unsupportedFont = raw.familyName();
            return nullptr;
        }
        auto font = std::make_unique<Font>();
        font->raw = raw;
        font->key = key;
        font->number = int(m_fonts.size()) + 1;
        font->object = newObject();
        font->glyphCount = int(be16(maxp, 4));
        // unitsPerEm comes from head offset 18, with a floor of 16 so the divisions below stay
        // sane.
        font->unitsPerEm = std::max<quint32>(16, be16(head, 18));
        // numberOfHMetrics is clamped to the whole entries hmtx really holds. Glyphs past it reuse
        // the last advance.
        const qsizetype metrics = std::clamp<qsizetype>(be16(hhea, 34), 1, hmtx.size() / 4);
        font->widths.resize(size_t(font->glyphCount));
        for (int g = 0; g < font->glyphCount; ++g) {
            const quint32 advance = be16(hmtx, 4 * std::min<qsizetype>(g, metrics - 1));
            // Widths are in thousandths of the text size. Example: advance 1229 with 2048 units
            // per em gives 600.
            font->widths[size_t(g)] = int(std::lround(advance * 1000.0 / font->unitsPerEm));
        }
        font->used.assign(size_t(font->glyphCount), false);
        font->unicode.assign(size_t(font->glyphCount), 0);
        // A subset's name starts with six capitals of its own.
        QByteArray tag(6, 'A');
        // The font number is written in base 26 into the last letters. Example: font 1 gives
        // AAAAAB, and font 27 gives AAAABB.
        for (int i = 5, n = font->number; i >= 0 && n > 0; --i, n /= 26)
            tag[i] = char('A' + n % 26);
        QByteArray name;
        // Only ASCII letters and digits are kept, so spaces and punctuation never reach the PDF
        // name.
        for (const QChar c : raw.familyName() + raw.styleName()) {
            if (c.unicode() < 0x80 && c.isLetterOrNumber())
                name += char(c.unicode());
        }
        font->baseName = tag + '+' + (name.isEmpty() ? QByteArray("Font") : name);
        found = font.get();
        m_fonts.push_back(std::move(font));
    }
    // Kept to find the font again without asking its names; a font engine
    // not shared between texts would only fill the list.
    if (m_recent.size() < 64)
        m_recent.emplace_back(raw, found);
    return found;
}

void PdfDocument::drawGlyphs(const QRawFont &raw, const quint32 *glyphs, const QPointF *positions, int count,
                             const QChar *chars)
{
    // Glyphs drawn outside a page, or in a font that cannot be embedded, are dropped silently.
    if (count <= 0 || !m_inPage)
        return;
    Font *font = fontFor(raw);
    if (!font)
        return;
    for (int i = 0; i < count; ++i) {
        const quint32 g = glyphs[i];
        if (g >= quint32(font->glyphCount))
            continue;
        font->used[g] = true;
        // A glyph keeps the first character it was seen with.
        if (chars && font->unicode[g] == 0)
            font->unicode[g] = chars[i].unicode();
    }
    // One text object, a line of text at a time from left to right: glyphs
    // come cell by cell, and right-to-left text from the right. A reader
    // takes a text from its first glyph to its last.
    m_order.resize(size_t(count));
    std::iota(m_order.begin(), m_order.end(), 0);
    // Glyphs closer than 0.01 in y count as one line, ordered by x within it. Otherwise the higher
    // line comes first.
    auto before = [positions](int a, int b) {
        const qreal dy = positions[a].y() - positions[b].y();
        return dy < -0.01 || (dy <= 0.01 && positions[a].x() < positions[b].x());
    };
    // Usually the glyphs already come in order, so sorting happens only when needed. stable_sort
    // keeps glyphs at the same place in their given order.
    if (!std::is_sorted(m_order.begin(), m_order.end(), before))
        std::stable_sort(m_order.begin(), m_order.end(), before);
    const qreal size = raw.pixelSize();
    m_content += "BT\n";
    // Tf is part of the graphics state and outlasts BT/ET, so it is written only when the font or
    // size changes.
    if (font != m_currentFont || size != m_currentSize) {
        m_currentFont = font;
        m_currentSize = size;
        m_content += "/F";
        appendInt(m_content, font->number);
        m_content += ' ';
        appendNumber(m_content, size);
        m_content += " Tf\n";
    }
    // size is in layout units, and TJ numbers are thousandths of it. perWidth turns one such
    // number into layout units.
    const qreal perWidth = size / 1000;
    size_t i = 0;
    while (i < m_order.size()) {
        const QPointF start = positions[m_order[i]];
        // The -1 undoes the flip in the page matrix, so glyphs stand upright with their origin at
        // the line's first glyph.
        m_content += "1 0 0 -1 ";
        appendNumber(m_content, start.x());
        m_content += ' ';
        appendNumber(m_content, start.y());
        m_content += " Tm[<";
        qreal pen = start.x();
        for (; i < m_order.size(); ++i) {
            const int k = m_order[i];
            // A change of y ends this TJ without advancing i. The outer loop then starts the next
            // line with its own Tm.
            if (std::abs(positions[k].y() - start.y()) >= 0.01)
                break;
            // pen is where the font's widths alone would put this glyph. A TJ number moves the
            // next glyph left by n thousandths, hence the minus. Example: size 10 and a glyph 3
            // units right of pen give adjust -300, and pen moves 3 units right.
            const qreal move = positions[k].x() - pen;
            if (std::abs(move) >= placeTolerance) {
                const long long adjust = std::llround(-move / perWidth);
                // The hex string is closed around the number and then reopened.
                m_content += '>';
                appendInt(m_content, adjust);
                m_content += '<';
                pen -= adjust * perWidth;
            }
            const quint32 g = glyphs[k];
            appendHex4(m_content, g);
            // A glyph id beyond the font advances the pen by nothing, so the next glyph gets an
            // adjustment.
            if (g < quint32(font->glyphCount))
                pen += font->widths[g] * perWidth;
        }
        m_content += ">]TJ\n";
    }
    m_content += "ET\n";
}

void PdfDocument::drawText(const QPointF &at, const QString &text, const QFont &font)
{
    if (text.isEmpty() || !m_inPage)
        return;
    // One unwrapped line that is a million units wide, so the whole text always stays on one line.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // Run positions are measured from the line's top, with the baseline at the ascent, so `at` is
    // the baseline point.
    const QPointF origin = at - QPointF(0, line.ascent());
    // The glyphs of shaped text need not stand one for one for the
    // characters: the text a reader copies out is given whole.
    m_content += "/Span<</ActualText";
    // With ActualText, copying gives back the original string even where ligatures or reordering
    // hide it in the glyphs.
    m_content += textString(text);
    m_content += ">>BDC\n";
    // From left to right: a reader takes the span to run from its first
    // glyph to its last.
    QList<QGlyphRun> runs = layout.glyphRuns();
    auto left = [](const QGlyphRun &run) {
        qreal x = std::numeric_limits<qreal>::max();
        for (const QPointF &p : run.positions())
            x = std::min(x, p.x());
        return x;
    };
    // Runs are sorted by their leftmost glyph, so runs from mixed fonts or directions go out left
    // to right.
    std::stable_sort(runs.begin(), runs.end(),
                     [&](const QGlyphRun &a, const QGlyphRun &b) { return left(a) < left(b); });
    std::vector<QPointF> positions;
    for (const QGlyphRun &run : std::as_const(runs)) {
        const QRawFont raw = run.rawFont();
        Font *pdfFont = fontFor(raw);
        if (!pdfFont)
            continue;
        // Characters the font maps straight to a glyph name that glyph.
        for (qsizetype c = 0; c < text.size(); ++c) {
            // A surrogate pair is looked up as one character. Glyphs that come from several
            // characters, such as ligatures, get no entry here.
            const int units = text.at(c).isHighSurrogate() && c + 1 < text.size() ? 2 : 1;
            quint32 glyph = 0;
            int found = 1;
            if (raw.glyphIndexesForChars(text.constData() + c, units, &glyph, &found) && found == 1 && glyph > 0 &&
                glyph < quint32(pdfFont->glyphCount) && pdfFont->unicode[glyph] == 0)
                pdfFont->unicode[glyph] =
                    units == 2 ? QChar::surrogateToUcs4(text.at(c), text.at(c + 1)) : char32_t(text.at(c).unicode());
            c += units - 1;
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        // Positions are relative to the layout and are moved onto the page. Characters are passed
        // as nullptr because the mapping was done above.
        positions.assign(places.cbegin(), places.cend());
        for (QPointF &p : positions)
            p += origin;
        drawGlyphs(raw, glyphs.constData(), positions.data(), int(std::min(glyphs.size(), places.size())), nullptr);
    }
    m_content += "EMC\n";
}

void PdfDocument::fillRect(const QRectF &rect, const QColor &color)
{
    if (!m_inPage)
        return;
    // q/Q keeps the fill colour from leaking into later text. The rectangle is in layout units
    // through the page matrix.
    m_content += "q ";
    appendNumber(m_content, color.redF(), 3);
    m_content += ' ';
    appendNumber(m_content, color.greenF(), 3);
    m_content += ' ';
    appendNumber(m_content, color.blueF(), 3);
    m_content += " rg ";
    appendNumber(m_content, rect.x());
    m_content += ' ';
    appendNumber(m_content, rect.y());
    m_content += ' ';
    appendNumber(m_content, rect.width());
    m_content += ' ';
    appendNumber(m_content, rect.height());
    m_content += " re f Q\n";
}

QByteArray PdfDocument::subsetFont(const QRawFont &font, const std::vector<bool> &glyphs)
{
    QByteArray head = font.fontTable("head");
    const QByteArray loca = font.fontTable("loca");
    const QByteArray glyf = font.fontTable("glyf");
    const QByteArray maxp = font.fontTable("maxp");
    if (glyf.isEmpty() || loca.isEmpty() || head.size() < 54 || maxp.size() < 6)
        return {};
    const int count = int(be16(maxp, 4));
    // indexToLocFormat at head offset 50. Short loca entries store the offset halved, hence the
    // doubling.
    const bool longOffsets = be16(head, 50) != 0;
    auto offset = [&](int g) -> qsizetype {
        return longOffsets ? qsizetype(be32(loca, 4 * qsizetype(g))) : 2 * qsizetype(be16(loca, 2 * qsizetype(g)));
    };
    auto outline = [&](int g) -> std::pair<qsizetype, qsizetype> {
        const qsizetype start = offset(g);
        const qsizetype end = offset(g + 1);
        // An empty or out-of-range outline gives {0, 0}, which also means the glyph is copied as
        // empty.
        if (start < 0 || end <= start || end > glyf.size())
            return {0, 0};
        return {start, end - start};
    };

    // The glyphs asked for, glyph 0 (shown for anything missing) and every
    // glyph a kept composite is built from.
    std::vector<bool> keep(size_t(count), false);
    std::vector<int> todo;
    auto add = [&](int g) {
        if (g >= 0 && g < count && !keep[size_t(g)]) {
            keep[size_t(g)] = true;
            todo.push_back(g);
        }
    };
    // Glyph 0 is always kept. The keep check stops a glyph from being queued twice, even in cyclic
    // composites.
    add(0);
    for (size_t g = 0; g < glyphs.size(); ++g) {
        if (glyphs[g])
            add(int(g));
    }
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        const auto [start, length] = outline(g);
        // Only composites are scanned: fewer than 10 bytes or a non-negative numberOfContours
        // means a simple glyph.
        if (length < 10 || be16s(glyf, start) >= 0)
            continue;
        for (qsizetype at = start + 10; at + 4 <= start + length;) {
            const quint32 flags = be16(glyf, at);
            add(int(be16(glyf, at + 2)));
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20))
                break;
        }
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    appendBe32(newLoca, 0);
    // loca gets count + 1 long entries, so glyph ids stay the same. A dropped glyph has two equal
    // offsets. Example: glyph 0 of 20 bytes, glyph 1 dropped, glyph 2 of 30 bytes give 0, 20, 20,
    // 52.
    for (int g = 0; g < count; ++g) {
        if (keep[size_t(g)]) {
            const auto [start, length] = outline(g);
            newGlyf.append(glyf.constData() + start, length);
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
        appendBe32(newLoca, quint32(newGlyf.size()));
    }
    // The metrics of the glyphs left out are emptied too: the PDF gives the
    // widths, and a long table of zeros compresses to nearly nothing.
    QByteArray hmtx = font.fontTable("hmtx");
    const qsizetype metrics = be16(font.fontTable("hhea"), 34);
    for (int g = 0; g < count; ++g) {
        if (keep[size_t(g)])
            continue;
        // The first numberOfHMetrics entries are 4 bytes (advance and bearing). After them each
        // glyph has only a 2-byte bearing.
        const qsizetype at = g < metrics ? 4 * qsizetype(g) : 4 * metrics + 2 * (qsizetype(g) - metrics);
        for (qsizetype i = at; i < at + (g < metrics ? 4 : 2) && i < hmtx.size(); ++i)
            hmtx[i] = '\0';
    }
    // checkSumAdjustment is 32 bits, zeroed by two 16-bit writes.
    putBe16(head, 8, 0); // checkSumAdjustment, left out
    putBe16(head, 10, 0);
    putBe16(head, 50, 1); // long offsets in the new loca

    // Tables by tag; the hinting programs go along as the glyphs may use them.
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    // The tags are listed in ascending byte order, as the table directory needs. Tables the font
    // lacks come out empty and are skipped. Glyphs are picked by id through Identity maps, so no
    // cmap is carried.
    for (const char *tag : {"OS/2", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        const QByteArray name(tag, 4);
        QByteArray data = name == "glyf"   ? newGlyf
                          : name == "loca" ? newLoca
                          : name == "head" ? head
                          : name == "hmtx" ? hmtx
                                           : font.fontTable(tag);
        if (!data.isEmpty())
            tables.emplace_back(name, std::move(data));
    }
    // searchRange is 16 times the largest power of two not above n, entrySelector is its log2, and
    // rangeShift is the rest. Example: 10 tables give 128, 3 and 32.
    const int n = int(tables.size());
    int power = 1;
    int log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    appendBe32(out, 0x00010000);
    appendBe16(out, quint32(n));
    appendBe16(out, quint32(power * 16));
    appendBe16(out, quint32(log2));
    appendBe16(out, quint32(n * 16 - power * 16));
    // The first table starts after the 12-byte header and one 16-byte entry per table. Each later
    // offset is rounded up to 4, matching the padding below.
    quint32 at = quint32(12 + 16 * n);
    for (const auto &[tag, data] : tables) {
        out += tag;
        appendBe32(out, tableChecksum(data));
        appendBe32(out, at);
        appendBe32(out, quint32(data.size()));
        at += quint32((data.size() + 3) / 4 * 4);
    }
    for (const auto &[tag, data] : tables) {
        out += data;
        while (out.size() % 4)
            out += '\0';
    }
    return out;
}

bool PdfDocument::writeFont(Font &font)
{
    // On failure the family is named as unsupported, and finish stops there.
    const QByteArray file = subsetFont(font.raw, font.used);
    if (file.isEmpty()) {
        m_unsupportedFont = font.raw.familyName();
        return false;
    }
    const int descendant = newObject();
    const int descriptor = newObject();
    const int fontFile = newObject();
    const int toUnicode = newObject();

    // Identity-H makes each two-byte code in the content a glyph id, as drawGlyphs writes them.
    QByteArray dict = "<</Type/Font/Subtype/Type0/BaseFont/" + font.baseName + "/Encoding/Identity-H/DescendantFonts[";
    appendInt(dict, descendant);
    dict += " 0 R]/ToUnicode ";
    appendInt(dict, toUnicode);
    dict += " 0 R>>\nendobj\n";
    if (!startObject(font.object) || !write(dict))
        return false;

    // Widths of the glyphs used, consecutive ones in one list.
    dict = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + font.baseName +
           "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
    appendInt(dict, descriptor);
    dict += " 0 R/CIDToGIDMap/Identity/W[";
    // Runs of consecutive used glyphs become "first [w w ...]". Example: used glyphs 3, 4 and 7
    // give 3[w3 w4]7[w7].
    for (int g = 0; g < font.glyphCount;) {
        if (!font.used[size_t(g)]) {
            ++g;
            continue;
        }
        appendInt(dict, g);
        dict += '[';
        for (bool first = true; g < font.glyphCount && font.used[size_t(g)]; ++g, first = false) {
            if (!first)
                dict += ' ';
            appendInt(dict, font.widths[size_t(g)]);
        }
        dict += ']';
    }
    dict += "]>>\nendobj\n";
    if (!startObject(descendant) || !write(dict))
        return false;

    const QByteArray head = font.raw.fontTable("head");
    const QByteArray hhea = font.raw.fontTable("hhea");
    const qreal em = 1000 / font.unitsPerEm;
    auto scaled = [em](qint32 v) { return static_cast<long long>(std::lround(v * em)); };
    dict = "<</Type/FontDescriptor/FontName/" + font.baseName + "/Flags 32/FontBBox[";
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            dict += ' ';
        // xMin, yMin, xMax and yMax sit at head offsets 36 to 42 and are scaled to thousandths of
        // the em.
        appendInt(dict, scaled(be16s(head, 36 + 2 * i)));
    }
    dict += "]/ItalicAngle ";
    // Any style other than normal gets a fixed slant of -12.
    appendInt(dict, font.raw.style() == QFont::StyleNormal ? 0 : -12);
    dict += "/Ascent ";
    appendInt(dict, scaled(be16s(hhea, 4)));
    dict += "/Descent ";
    appendInt(dict, scaled(be16s(hhea, 6)));
    dict += "/CapHeight ";
    // CapHeight is taken from the hhea ascender.
    appendInt(dict, scaled(be16s(hhea, 4)));
    dict += "/StemV 80/FontFile2 ";
    appendInt(dict, fontFile);
    dict += " 0 R>>\nendobj\n";
    if (!startObject(descriptor) || !write(dict))
        return false;

    // Length1 is the font's uncompressed size. writeStream gives /Length as the compressed size.
    QByteArray extra = "/Filter/FlateDecode/Length1 ";
    appendInt(extra, file.size());
    if (!writeStream(fontFile, deflated(file), extra))
        return false;

    QByteArray map = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                     "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::vector<int> mapped;
    for (int g = 0; g < font.glyphCount; ++g) {
        if (font.used[size_t(g)] && font.unicode[size_t(g)] != 0)
            mapped.push_back(g);
    }
    // Entries go in blocks of at most 100, the limit for one beginbfchar. Glyphs with no known
    // character are left out.
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t end = std::min(mapped.size(), i + 100);
        appendInt(map, qint64(end - i));
        map += " beginbfchar\n";
        for (size_t j = i; j < end; ++j) {
            map += '<';
            appendHex4(map, quint32(mapped[j]));
            map += "><";
            appendUtf16(map, font.unicode[size_t(mapped[j])]);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return writeStream(toUnicode, deflated(map), "/Filter/FlateDecode");
}

bool PdfDocument::finish()
{
    // Fonts are written first, into object numbers fontFor reserved. The first font that cannot be
    // subset stops the document.
    for (const auto &font : m_fonts) {
        if (!writeFont(*font))
            return false;
    }
    // One resource dictionary naming every font is shared by all pages.
    QByteArray dict = "<</Font<<";
    for (const auto &font : m_fonts) {
        dict += "/F";
        appendInt(dict, font->number);
        dict += ' ';
        appendInt(dict, font->object);
        dict += " 0 R";
    }
    dict += ">>/ProcSet[/PDF/Text]>>\nendobj\n";
    if (!startObject(resourcesObject) || !write(dict))
        return false;

    dict = "<</Type/Pages/Count ";
    appendInt(dict, qint64(m_pages.size()));
    dict += "/Kids[";
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (i > 0)
            dict += ' ';
        appendInt(dict, m_pages[i]);
        dict += " 0 R";
    }
    dict += "]>>\nendobj\n";
    if (!startObject(pagesObject) || !write(dict))
        return false;

    dict = "<</Title" + textString(m_title) + "/Creator" + textString(QStringLiteral("Aldmere")) + "/Producer" +
           textString(QStringLiteral("Aldmere")) + ">>\nendobj\n";
    if (!startObject(infoObject) || !write(dict))
        return false;

    // The xref offset is taken before the table is written, because startxref points at the "xref"
    // line.
    const qint64 xref = m_written;
    QByteArray table = "xref\n0 ";
    appendInt(table, qint64(m_offsets.size()));
    table += "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes: a 10-digit offset, generation 00000, "n", then a space and a
    // newline.
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        const QByteArray number = QByteArray::number(m_offsets[i]);
        table += QByteArray(10 - number.size(), '0') + number + " 00000 n \n";
    }
    table += "trailer\n<</Size ";
    // /Size counts every entry, including the free entry 0.
    appendInt(table, qint64(m_offsets.size()));
    table += "/Root 1 0 R/Info 4 0 R>>\nstartxref\n";
    appendInt(table, xref);
    table += "\n%%EOF\n";
    return write(table);
}

} // namespace aldmere
