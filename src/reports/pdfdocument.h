#pragma once

#include "reportcanvas.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace aldmere {

// A PDF written straight to a device, page after page, for report pages:
// each line of text is one text object with one string of glyph ids (the
// fonts embedded as TrueType subsets, with a map back to the characters),
// every page's content compressed. Coordinates are in layout units
// (`unitsPerInch`), the origin at the top left corner of the page layout's
// printed part.
//
// Only TrueType outlines can be embedded: a font without them marks the
// document unsupported(), and the caller writes the report another way.
class PdfDocument : public ReportCanvas
{
public:
    PdfDocument(QIODevice &out, const QPageLayout &layout, qreal unitsPerInch, const QString &title);
    ~PdfDocument() override;
    Q_DISABLE_COPY_MOVE(PdfDocument)

    bool beginPage();
    bool endPage();
    // Writes the fonts, the page tree and the cross-reference table.
    bool finish();
    int pageCount() const { return int(m_pages.size()); }

    // Why a write failed: the device's own reason.
    QString errorString() const { return m_error; }
    // A font of the report cannot be embedded; the text of unsupportedFont()
    // names it.
    bool unsupported() const { return !m_unsupportedFont.isEmpty(); }
    QString unsupportedFont() const { return m_unsupportedFont; }

    void drawText(const QPointF &at, const QString &text, const QFont &font) override;
    void drawGlyphs(const QRawFont &font, const quint32 *glyphs, const QPointF *positions, int count,
                    const QChar *chars) override;
    void fillRect(const QRectF &rect, const QColor &color) override;

    // A TrueType font with only `glyphs` (and the glyphs their composites
    // are built from) left in its outlines; glyph ids stay as they are.
    // Empty when the font has no TrueType outlines.
    static QByteArray subsetFont(const QRawFont &font, const std::vector<bool> &glyphs);

private:
    struct Font;
    Font *fontFor(const QRawFont &raw);
    int newObject();
    bool startObject(int object);
    bool write(const QByteArray &bytes);
    bool writeStream(int object, const QByteArray &data, const QByteArray &extra = {});
    bool writeFont(Font &font);

    QIODevice &m_out;
    qint64 m_written = 0;
    QString m_error;
    QString m_unsupportedFont;
    QString m_title;
    qreal m_scale;                 // points per layout unit
    QRectF m_paper;                // in points
    QPointF m_origin;              // the printed part's top left corner, in points from the paper's bottom left
    std::vector<qint64> m_offsets; // of every object, by number
    std::vector<int> m_pages;      // their objects
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::vector<std::pair<QRawFont, Font *>> m_recent; // raw fonts seen, by engine
    QByteArray m_content;                              // the page being painted
    bool m_inPage = false;
    Font *m_currentFont = nullptr;
    qreal m_currentSize = 0;
    std::vector<int> m_order; // scratch: glyphs by line
    static constexpr int catalogObject = 1;
    static constexpr int pagesObject = 2;
    static constexpr int resourcesObject = 3;
    static constexpr int infoObject = 4;
};

} // namespace aldmere
