// The font subsets our PDF writer embeds.

#include "pdfdocument.h"
#include "testclasses.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QTest>

#include <functional>

using namespace aldmere;

namespace {

// Reads a big-endian 16-bit value as font tables store it; an offset outside the data gives 0
// instead of reading past the end, so a missing table reads as zeros.
quint32 be16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return quint32(uchar(data[at])) << 8 | uchar(data[at + 1]);
}

// Two 16-bit halves, high half first, so a read that runs off the end is 0 in that half.
quint32 be32(const QByteArray &data, qsizetype at)
{
    return be16(data, at) << 16 | be16(data, at + 2);
}

// The tables of a font, read from a whole font file or from a font loaded.
struct Tables {
    // Maps a four-letter table tag to that table's bytes, or to an empty array when the font has
    // no such table.
    std::function<QByteArray(const char *)> table;

    QByteArray glyph(int g) const
    {
        const QByteArray head = table("head");
        const QByteArray loca = table("loca");
        // The 16-bit field at byte 50 of 'head' picks the 'loca' format: non-zero means 32-bit
        // offsets, zero means 16-bit offsets stored halved.
        const bool longOffsets = be16(head, 50) != 0;
        auto offset = [&](int i) -> qsizetype {
            // Glyph g runs from loca entry g to entry g+1. For example, short entries 10 and 24
            // give bytes 20 to 48 of 'glyf', 28 bytes long. An empty glyph has two equal entries.
            return longOffsets ? qsizetype(be32(loca, 4 * i)) : 2 * qsizetype(be16(loca, 2 * i));
        };
        return table("glyf").mid(offset(g), offset(g + 1) - offset(g));
    }
    // The glyphs a composite glyph is built from; none for a simple one.
    QList<int> components(int g) const
    {
        const QByteArray data = glyph(g);
        QList<int> found;
        // A composite glyph has a negative contour count in its first field, and its 10-byte
        // header is followed by component records.
        if (data.size() < 10 || qint16(be16(data, 0)) >= 0)
            return found;
        for (qsizetype at = 10; at + 4 <= data.size();) {
            const quint32 flags = be16(data, at);
            found << int(be16(data, at + 2));
            // Each record has 2 bytes of flags, a 2-byte glyph id, two arguments (words if bit 0x1
            // is set, else bytes) and an optional transform: one scale (0x8, 2 bytes), x and y
            // scales (0x40, 4 bytes) or a 2x2 matrix (0x80, 8 bytes). For example, flags 0x21
            // advance 4+4+0 = 8 bytes and read on.
            at += 4 + ((flags & 0x1) ? 4 : 2) + ((flags & 0x8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
            // Bit 0x20 means another component follows; without it this record is the last.
            if (!(flags & 0x20))
                break;
        }
        return found;
    }
};

Tables tablesOf(const QRawFont &font)
{
    // Captures the font by value, so the Tables stays usable after the caller's QRawFont is gone.
    return {[font](const char *tag) { return font.fontTable(tag); }};
}

Tables tablesOf(const QByteArray &file)
{
    return {[file](const char *tag) {
        // The table directory: the table count sits at byte 4, and 16-byte records start at byte
        // 12, each holding a tag, a checksum, an offset and a length.
        const int count = int(be16(file, 4));
        for (int i = 0; i < count; ++i) {
            const qsizetype record = 12 + 16 * qsizetype(i);
            if (file.mid(record, 4) == QByteArray(tag, 4))
                return file.mid(be32(file, record + 8), be32(file, record + 12));
        }
        return QByteArray();
    }};
}

quint32 glyphOf(const QRawFont &font, QChar c)
{
    // Starts at 0, the glyph for a missing character, in case the call fills nothing in.
    quint32 glyph = 0;
    int count = 1;
    font.glyphIndexesForChars(&c, 1, &glyph, &count);
    return glyph;
}

} // namespace

class PdfDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // A subset keeps the glyphs asked for and the glyphs their composites
    // are built from, at their own ids, and nothing else; a font program
    // loads it and draws the same outlines.
    void subsetKeepsCompositesAndTheirParts()
    {
        QFont font;
        font.setPixelSize(100);
        // Pixel size 100 must match the size the subset is loaded at later, so the outline bounds
        // and advances compare equal.
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        const Tables original = tablesOf(raw);
        QVERIFY2(!original.table("glyf").isEmpty(), "the default font has TrueType outlines");
        // An accented letter the font builds from a letter and an accent.
        int composite = -1;
        QList<int> parts;
        // The search stops at the first hit, so `parts` still holds that glyph's components when
        // the loop ends.
        for (char16_t c = 0xc0; c < 0x180 && composite < 0; ++c) {
            const int g = int(glyphOf(raw, QChar(c)));
            parts = original.components(g);
            if (g > 0 && !parts.isEmpty())
                composite = g;
        }
        QVERIFY2(composite > 0, "the default font has a composite accented letter");
        const int unused = int(glyphOf(raw, QLatin1Char('Q')));
        // 'Q' is a glyph that is not asked for, so the subset must leave it out.
        QVERIFY(unused > 0 && !parts.contains(unused) && unused != composite);
        // The glyph count is the 16-bit field at byte 4 of 'maxp'. The `used` flags are indexed by
        // glyph id up to that count.
        const int count = int(be16(original.table("maxp"), 4));
        std::vector<bool> used(size_t(count), false);
        used[size_t(composite)] = true;

        const QByteArray file = PdfDocument::subsetFont(raw, used);
        QVERIFY(!file.isEmpty());
        // The whole subset file must be smaller than the original glyph data alone, so it cannot
        // have kept every outline.
        QVERIFY(file.size() < original.table("glyf").size());
        const Tables subset = tablesOf(file);
        QCOMPARE(subset.glyph(composite), original.glyph(composite));
        for (int part : std::as_const(parts)) {
            QVERIFY(!original.glyph(part).isEmpty());
            QCOMPARE(subset.glyph(part), original.glyph(part));
        }
        QVERIFY(!subset.glyph(0).isEmpty()); // shown for anything missing
        // Glyph ids are kept, so a glyph that is left out is still there but has no bytes.
        QVERIFY(subset.glyph(unused).isEmpty());
        // The glyph count is unchanged, which is what lets each kept glyph keep its id.
        QCOMPARE(be16(subset.table("maxp"), 4), quint32(count));

        // Loading the subset as a font checks its tables as a font program reads them, not just
        // byte by byte.
        const QRawFont loaded(file, 100);
        QVERIFY(loaded.isValid());
        QCOMPARE(loaded.pathForGlyph(quint32(composite)).boundingRect(),
                 raw.pathForGlyph(quint32(composite)).boundingRect());
        QVERIFY(loaded.pathForGlyph(quint32(unused)).isEmpty());
        const quint32 glyph = quint32(composite);
        QCOMPARE(loaded.advancesForGlyphIndexes(QList<quint32>{glyph}),
                 raw.advancesForGlyphIndexes(QList<quint32>{glyph}));
    }
};

ALDMERE_TEST_CLASS(PdfDocumentTest);

#include "tst_pdfdocument.moc"
