#pragma once

#include "graphdefinition.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;

namespace aldmere {

class FixedListBox;

// The data-line panel of the graph window: the title, the two legend titles
// and twelve rows of field, operator, match text and data legend, each row
// with a number button that opens its SQL statement.
class DataLinePanel : public QWidget
{
    Q_OBJECT

public:
    explicit DataLinePanel(QWidget *parent = nullptr);

    struct Row {
        QPushButton *number;
        FixedListBox *field;
        FixedListBox *op;
        QLineEdit *matchText;
        QLineEdit *legend;
    };

    // Shows a definition; fields and operators outside their lists are shown as they are.
    void load(const GraphDefinition &definition);
    // The definition as shown, with the SQL statements of the last load or
    // setSqlLine; the settings code is the window's.
    GraphDefinition definition() const;

    // Empties and refills every field list with the section's names and every
    // operator list, setting each row to the key field and "Like"; texts stay.
    void fillLists(Section section);
    // The row becomes an SQL line with this statement and an empty match text.
    void setSqlLine(int row, const QString &sql);

    const Row &row(int index) const { return m_rows.at(index); }
    QLineEdit *titleBox() const { return m_title; }
    QLineEdit *horizontalBox() const { return m_horizontal; }
    QLineEdit *verticalBox() const { return m_vertical; }

signals:
    // The user typed in a box or picked a field or operator.
    void edited();
    // A row's number was clicked.
    void sqlRequested(int row);

private:
    QLineEdit *textBox(int maxLength, const QString &name);

    Section m_section = Section::Human;
    QLineEdit *m_title;
    QLineEdit *m_horizontal;
    QLineEdit *m_vertical;
    std::array<Row, GraphDefinition::lineCount> m_rows;
    std::array<QString, GraphDefinition::lineCount> m_sql;
};

} // namespace aldmere
