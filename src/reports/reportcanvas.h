#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace aldmere {

// What a report page is painted with: text at a baseline, runs of glyphs and
// the shaded heading band. A painter (printer, preview) and our own PDF
// writer both take it, so that one piece of code paints every output.
class ReportCanvas
{
public:
    virtual ~ReportCanvas() = default;

    // A text the text engine sets in `font` (fallback fonts, shaping), its
    // baseline starting at `at`.
    virtual void drawText(const QPointF &at, const QString &text, const QFont &font) = 0;
    // Glyphs of one font, each with its baseline position. `chars`, when
    // given, holds the character of each glyph (one each), for the text a
    // reader copies out.
    virtual void drawGlyphs(const QRawFont &font, const quint32 *glyphs, const QPointF *positions, int count,
                            const QChar *chars) = 0;
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
};

class PainterCanvas : public ReportCanvas
{
public:
    explicit PainterCanvas(QPainter &painter);

    void drawText(const QPointF &at, const QString &text, const QFont &font) override;
    void drawGlyphs(const QRawFont &font, const quint32 *glyphs, const QPointF *positions, int count,
                    const QChar *chars) override;
    void fillRect(const QRectF &rect, const QColor &color) override;

private:
    QPainter &m_painter;
};

} // namespace aldmere
