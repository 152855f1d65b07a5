/*
 * Lays labelled boxes on a grid in which each of the `columns` pairs takes two grid columns, the
 * label at 2c and the box at 2c+1. place moves a row and column cursor: wide widgets start a fresh
 * row and span the rest of it, and tall ones give their row the stretch. add makes the box through
 * the binder and labels it, while addRow places a widget of the view's own. showEvent adds a
 * stretching row under the last one when no row grows.
 */
#include "formpage.h"

#include "fieldbinder.h"
#include "fieldkind.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace aldmere {

namespace {

// Wide enough for most labels on one line; longer ones wrap.
constexpr int labelWidth = 190;

QLabel *newLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The minimum is the text width plus 8, capped at labelWidth: text 120 px wide gets 128, text
    // 300 px wide gets 190 and wraps.
    label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(text) + 8, labelWidth));
    label->setMaximumWidth(labelWidth);
    return label;
}

} // namespace

FormPage::FormPage(int columns, QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this)), m_columns(columns)
{
    // Only the box columns 1, 3, 5 and so on stretch, so extra width goes to boxes and never to
    // labels.
    for (int c = 0; c < m_columns; ++c)
        m_grid->setColumnStretch(2 * c + 1, 1);
}

void FormPage::newRow()
{
    if (m_column > 0) {
        ++m_row;
        m_column = 0;
    }
}

void FormPage::place(QWidget *label, QWidget *widget, bool wide, bool tall)
{
    if (wide)
        newRow();
    const Qt::Alignment labelAlign = tall ? Qt::AlignTop | Qt::AlignLeft : Qt::AlignVCenter | Qt::AlignLeft;
    if (label) {
        m_grid->addWidget(label, m_row, 2 * m_column, labelAlign);
        // A wide box always starts at column 0 after newRow, so with two pairs it sits at grid
        // column 1 and spans 2*2-1 = 3 columns, up to the last one.
        m_grid->addWidget(widget, m_row, 2 * m_column + 1, 1, wide ? 2 * m_columns - 1 : 1);
    } else {
        // Without a label the widget takes the label cell as well; when wide it spans all
        // 2*columns grid columns.
        m_grid->addWidget(widget, m_row, 2 * m_column, 1, wide ? 2 * m_columns : 2);
    }
    if (tall) {
        m_grid->setRowStretch(m_row, 1);
        m_hasTallRow = true;
    }
    // A wide widget always ends its row; otherwise the cursor moves right and wraps after the last
    // pair.
    if (wide || ++m_column >= m_columns) {
        ++m_row;
        m_column = 0;
    }
}

QWidget *FormPage::add(FieldBinder &binder, const FieldSpec &spec, QWidget *beside)
{
    QLabel *label = newLabel(spec.label, this);
    QWidget *box = binder.add(spec, this);
    label->setBuddy(box);
    const bool multi = spec.kind == FieldKind::Multi;
    QWidget *placed = box;
    if (beside) {
        placed = new QWidget(this);
        auto *line = new QHBoxLayout(placed);
        line->setContentsMargins(0, 0, 0, 0);
        // The box and its neighbour move into one holder that is placed as a single cell, yet the
        // box itself is returned, so callers reach the binder's widget.
        box->setParent(placed);
        beside->setParent(placed);
        line->addWidget(box, 1);
        line->addWidget(beside);
    }
    place(label, placed, multi, multi);
    return box;
}

void FormPage::addRow(const QString &label, QWidget *widget, bool wide, bool tall)
{
    QLabel *l = nullptr;
    if (!label.isEmpty()) {
        l = newLabel(label, this);
        l->setBuddy(widget);
    }
    widget->setParent(this);
    place(l, widget, wide, tall);
}

void FormPage::showEvent(QShowEvent *event)
{
    // Without a box that grows, the rows keep together at the top.
    if (!m_hasTallRow && m_grid->rowStretch(m_row + 1) == 0)
        m_grid->setRowStretch(m_row + 1, 1);
    QWidget::showEvent(event);
}

} // namespace aldmere
