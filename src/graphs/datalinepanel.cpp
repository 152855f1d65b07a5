/*
 * Builds the graph window's data-line editor: three title boxes above a grid of lineCount rows,
 * each with a number button, field and operator lists, and match-text and legend boxes. load()
 * refills the lists for the definition's section, then copies its texts in. definition() reads the
 * widgets back into a GraphDefinition. Each row's SQL statement is kept in m_sql rather than in a
 * widget, and only load() and setSqlLine() change it.
 */
#include "datalinepanel.h"

#include "commandbutton.h"
#include "fixedlistbox.h"
#include "graphfields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// The operator choices. "Like" comes first and is the one fillLists() sets on every row.
QStringList operators()
{
    return {QStringLiteral("Like"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")};
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// Makes a length-limited line edit owned by the panel; its accessible name also serves as its
// label text. Only textEdited is forwarded, so text set by load() or setSqlLine() does not emit
// edited().
QLineEdit *DataLinePanel::textBox(int maxLength, const QString &name)
{
    auto *box = new QLineEdit(this);
    box->setMaxLength(maxLength);
    box->setAccessibleName(name);
    connect(box, &QLineEdit::textEdited, this, &DataLinePanel::edited);
    return box;
}

DataLinePanel::DataLinePanel(QWidget *parent)
    : QWidget(parent), m_title(textBox(GraphDefinition::titleLength, QStringLiteral("Title"))),
      m_horizontal(textBox(GraphDefinition::legendTitleLength, QStringLiteral("Legend Horizontal (X)"))),
      m_vertical(textBox(GraphDefinition::legendTitleLength, QStringLiteral("Legend Vertical (Y)")))
{
    setObjectName(QStringLiteral("DataLines"));
    auto *titles = new QGridLayout;
    // Column 0 holds a label made from each box's accessible name, with that box as its buddy;
    // column 1 stretches to take the spare width.
    const QList<QLineEdit *> boxes = {m_title, m_horizontal, m_vertical};
    for (int i = 0; i < boxes.size(); ++i) {
        auto *label = new QLabel(boxes.at(i)->accessibleName(), this);
        label->setBuddy(boxes.at(i));
        titles->addWidget(label, i, 0);
        titles->addWidget(boxes.at(i), i, 1);
    }
    titles->setColumnStretch(1, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(heading(QStringLiteral("Graph on Field"), this), 0, 1);
    grid->addWidget(heading(QStringLiteral("Operator"), this), 0, 2);
    grid->addWidget(heading(QStringLiteral("Match Text"), this), 0, 3);
    grid->addWidget(heading(QStringLiteral("Data Legend"), this), 0, 4);
    // Grid row 0 holds the headings, so line i sits in grid row i + 1. The lambda captures i by
    // value, so each number button reports its own row.
    for (int i = 0; i < GraphDefinition::lineCount; ++i) {
        const QString n = QString::number(i + 1);
        Row &r = m_rows[i];
        r.number = newCommandButton(n, this);
        r.number->setAccessibleName(QStringLiteral("SQL Statement of line %1").arg(n));
        r.number->setToolTip(QStringLiteral("Edit an SQL statement for this line"));
        // Wide enough for a two-digit number plus 24 pixels of padding.
        r.number->setFixedWidth(r.number->fontMetrics().horizontalAdvance(QStringLiteral("88")) + 24);
        r.field = new FixedListBox(0, this);
        r.field->setAccessibleName(QStringLiteral("Graph on Field %1").arg(n));
        r.op = new FixedListBox(0, this);
        r.op->setAccessibleName(QStringLiteral("Operator %1").arg(n));
        r.matchText = textBox(GraphDefinition::matchTextLength, QStringLiteral("Match Text %1").arg(n));
        r.legend = textBox(GraphDefinition::legendLength, QStringLiteral("Data Legend %1").arg(n));
        connect(r.number, &QPushButton::clicked, this, [this, i] { emit sqlRequested(i); });
        connect(r.field, &FixedListBox::chosen, this, &DataLinePanel::edited);
        connect(r.op, &FixedListBox::chosen, this, &DataLinePanel::edited);
        grid->addWidget(r.number, i + 1, 0);
        grid->addWidget(r.field, i + 1, 1);
        grid->addWidget(r.op, i + 1, 2);
        grid->addWidget(r.matchText, i + 1, 3);
        grid->addWidget(r.legend, i + 1, 4);
    }
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(4, 3);
    grid->setVerticalSpacing(3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    // Starts with the Human section's lists filled, matching m_section's initial value.
    fillLists(Section::Human);
}

void DataLinePanel::fillLists(Section section)
{
    m_section = section;
    const QStringList names = graphFieldNames(section);
    for (Row &r : m_rows) {
        r.field->setItems(names);
        r.field->setText(sectionInfo(section).referenceField);
        r.op->setItems(operators());
        r.op->setText(QStringLiteral("Like"));
    }
}

void DataLinePanel::load(const GraphDefinition &d)
{
    // The lists are refilled for the definition's section before any text is set, so each row's
    // field is set against that section's names and not the previous section's.
    fillLists(d.section);
    m_title->setText(d.title);
    m_horizontal->setText(d.horizontalTitle);
    m_vertical->setText(d.verticalTitle);
    for (int i = 0; i < GraphDefinition::lineCount; ++i) {
        const DataLine &l = d.lines[i];
        m_rows[i].field->setText(l.field);
        m_rows[i].op->setText(l.op);
        m_rows[i].matchText->setText(l.matchText);
        m_rows[i].legend->setText(l.legend);
        m_sql[i] = l.sql;
    }
}

GraphDefinition DataLinePanel::definition() const
{
    GraphDefinition d;
    d.section = m_section;
    d.title = m_title->text();
    d.horizontalTitle = m_horizontal->text();
    d.verticalTitle = m_vertical->text();
    for (int i = 0; i < GraphDefinition::lineCount; ++i) {
        // The braced list fills DataLine's members in their declared order, so field, operator,
        // match text, legend and SQL must stay in that order.
        d.lines[i] = {m_rows[i].field->text(), m_rows[i].op->text(), m_rows[i].matchText->text(),
                      m_rows[i].legend->text(), m_sql[i]};
    }
    return d;
}

void DataLinePanel::setSqlLine(int row, const QString &sql)
{
    // row must lie in 0..lineCount-1. The field list then shows the SQL-statement entry in place
    // of a field name.
    m_sql[row] = sql;
    m_rows[row].field->setText(DataLine::sqlStatementField());
    m_rows[row].matchText->clear();
}

} // namespace aldmere
