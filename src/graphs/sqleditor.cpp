/*
 * Builds and runs the SQL editor dialog. It holds a length-limited text box filled with the line's
 * statement and three buttons that each replace the whole text with a template of one, two or
 * three Like terms. Save and Cancel appear both in the button grid and, as Save and Close, in the
 * menu bar. The statement passed in stays in m_statement until save copies the text back, sets
 * m_saved and accepts. Cancel and Close only reject, so after them statement() still gives the
 * original text and saved() is false.
 */
#include "sqleditor.h"

#include "commandbutton.h"
#include "graphdefinition.h"
#include "limitedtextedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

SqlEditor::SqlEditor(const QString &statement, QWidget *parent)
    : QDialog(parent), m_statement(statement), m_text(new LimitedTextEdit(GraphDefinition::sqlLength, this)),
      m_save(newCommandButton(QStringLiteral("&Save"), this)),
      m_cancel(newCommandButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("FrmSQL"));
    setWindowTitle(QStringLiteral("SQL Editor"));
    resize(640, 360);

    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Save"), this, &SqlEditor::save);
    // Close is an action on the menu bar itself, not an item of a menu.
    menus->addAction(QStringLiteral("&Close"), this, &SqlEditor::reject);

    auto *label = new QLabel(QStringLiteral("Enter a Access SQL Statement"), this);
    label->setBuddy(m_text);
    m_text->setAccessibleName(label->text());
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setText(statement);

    const QStringList captions = {QStringLiteral("Insert Single SQL Clause"),
                                  QStringLiteral("Insert Double SQL Clause"),
                                  QStringLiteral("Insert Tripple SQL Clause")};
    auto *buttons = new QGridLayout;
    // Button i inserts clause(i + 1) and sits in row 0, column i. Save and Cancel go to row 1,
    // columns 1 and 2, under the second and third buttons.
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton *b = newCommandButton(captions.at(i), this);
        // i is captured by value, so each button keeps its own term count after the loop ends.
        connect(b, &QPushButton::clicked, this, [this, i] { insertClause(i + 1); });
        m_clauses << b;
        buttons->addWidget(b, 0, i);
    }
    buttons->addWidget(m_save, 1, 1);
    buttons->addWidget(m_cancel, 1, 2);
    connect(m_save, &QPushButton::clicked, this, &SqlEditor::save);
    connect(m_cancel, &QPushButton::clicked, this, &SqlEditor::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
}

// Only 1 and 2 are matched; any other value, 0 or 4 included, gives the three-term clause. FIELD,
// TABLE and TEXT are placeholders for the user to replace, and '*' is the Access Like wildcard.
QString SqlEditor::clause(int terms)
{
    switch (terms) {
    case 1:
        return QStringLiteral("select Count(FIELD)from TABLE where FIELD Like '*TEXT*'");
    case 2:
        return QStringLiteral("SELECT Count(FIELD) from TABLE where FIELD Like '*TEXT1*' or FIELD Like '*TEXT2*'");
    default:
        return QStringLiteral("SELECT Count(FIELD) from TABLE where FIELD Like '*TEXT1*' or FIELD Like '*TEXT2*' or "
                              "FIELD Like '*TEXT3*'");
    }
}

void SqlEditor::insertClause(int terms)
{
    // The whole text is replaced, not inserted at the cursor, so any earlier edit is lost.
    m_text->setText(clause(terms));
}

QPushButton *SqlEditor::clauseButton(int terms) const
{
    // QList::value gives nullptr for an index out of range, so clauseButton(4) or clauseButton(0)
    // returns nullptr.
    return m_clauses.value(terms - 1);
}

void SqlEditor::save()
{
    m_statement = m_text->text();
    m_saved = true;
    accept();
}

} // namespace aldmere
