#pragma once

#include <QAbstractButton>

namespace aldmere {

// One cell of a rating grid. It holds at most one character, which only the
// grid puts there: typing is swallowed, a left click chooses the cell (also
// through a screen reader's press action), and the right and middle buttons
// are reported for the grid to answer or ignore.
class GridCell : public QAbstractButton
{
    Q_OBJECT

public:
    GridCell(int row, int column, QWidget *parent = nullptr);

    int row() const { return m_row; }
    int column() const { return m_column; }
    QString letter() const { return text(); }
    // Longer text is cut to its first character, as the stored field holds one.
    void setLetter(const QString &letter);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void otherButtonPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    int m_row;
    int m_column;
};

} // namespace aldmere
