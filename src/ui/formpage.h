#pragma once

#include <QWidget>

class QGridLayout;

namespace aldmere {

class FieldBinder;
struct FieldSpec;

// A page of labelled boxes that uses the width the window gives it: short
// boxes stand side by side in `columns` label-and-box pairs, multi-line boxes
// take the whole width and grow in height with the window. Labels wrap rather
// than widen their column. Boxes are made in the order they are placed, so
// the tab order follows the page from left to right and top to bottom.
class FormPage : public QWidget
{
    Q_OBJECT

public:
    explicit FormPage(int columns = 1, QWidget *parent = nullptr);

    // Makes the box through `binder` and places it under its label; `beside`
    // (a button of the view's own, say) stands right of the box.
    QWidget *add(FieldBinder &binder, const FieldSpec &spec, QWidget *beside = nullptr);
    // Places a widget of the view's own with a label (none when empty).
    // A wide widget takes a row of its own; a tall one grows with the window.
    void addRow(const QString &label, QWidget *widget, bool wide = false, bool tall = false);
    // Ends the current row, so that the next box starts at the left.
    void newRow();

    QGridLayout *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void place(QWidget *label, QWidget *widget, bool wide, bool tall);

    QGridLayout *m_grid;
    int m_columns;
    int m_row = 0;
    int m_column = 0;
    bool m_hasTallRow = false;
};

} // namespace aldmere
