/*
 * Draws and drives one cell of a rating grid: a fixed-size, bold, focusable button named after its
 * row and column, painted as a white box with a dark border and its letter centred. Left presses
 * go to QAbstractButton and so end in clicked. Right and middle presses are accepted and turned
 * into otherButtonPressed, and every key press and release is accepted and dropped.
 */
#include "gridcell.h"

#include "griddefinition.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace aldmere {

GridCell::GridCell(int row, int column, QWidget *parent) : QAbstractButton(parent), m_row(row), m_column(column)
{
    // Row 2, column 3 gives "G23". RatingGrid uses this object name as the record field that holds
    // the cell's letter.
    const QString name = GridDefinition::cellName(row, column);
    setObjectName(name);
    setAccessibleName(name);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

void GridCell::setLetter(const QString &letter)
{
    // An empty string stays empty, which blanks the cell.
    const QString one = letter.left(1);
    setText(one);
    // A screen reader says the cell's name; the letter is what it holds.
    setAccessibleDescription(one);
}

QSize GridCell::sizeHint() const
{
    // With a font height of 16, side is 26, so the cell is 30 wide and 26 high.
    const int side = fontMetrics().height() + 10;
    return {side + 4, side};
}

void GridCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Shrinking by one pixel keeps the right and bottom border lines inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, Qt::white);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(r);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void GridCell::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from reaching the parent, and skipping the base class means no
    // press state or click follows.
    if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        event->accept();
        emit otherButtonPressed();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

// Ratings change only by clicking, so no key (not even Space) presses the cell.
void GridCell::keyPressEvent(QKeyEvent *event)
{
    // The base handler is never called, so Space never presses the cell. Tab still moves focus,
    // because QWidget::event deals with it before keyPressEvent.
    event->accept();
}

void GridCell::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

} // namespace aldmere
