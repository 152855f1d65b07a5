/*
 * Paints report pages onto a QPainter, so printer and preview share the canvas calls; the
 * constructor sets a black pen once, which all later text uses.
 */
#include "reportcanvas.h"

#include <QGlyphRun>
#include <QPainter>

namespace aldmere {

PainterCanvas::PainterCanvas(QPainter &painter) : m_painter(painter)
{
    m_painter.setPen(Qt::black);
}

void PainterCanvas::drawText(const QPointF &at, const QString &text, const QFont &font)
{
    m_painter.setFont(font);
    m_painter.drawText(at, text);
}

void PainterCanvas::drawGlyphs(const QRawFont &font, const quint32 *glyphs, const QPointF *positions, int count,
                               const QChar *)
{
    if (count <= 0)
        return;
    QGlyphRun run;
    run.setRawFont(font);
    run.setRawData(glyphs, positions, count);
    // The positions are used as given, so the run is drawn at the origin; the characters are not
    // used here.
    m_painter.drawGlyphRun(QPointF(), run);
}

void PainterCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_painter.fillRect(rect, color);
}

} // namespace aldmere
