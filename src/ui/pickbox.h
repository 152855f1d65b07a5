#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace aldmere {

class LimitedTextEdit;

// A box with a small button beside it that opens a pick list or the people
// list. A multi-line one holds a text that runs over several lines.
class PickBox : public QWidget
{
    Q_OBJECT

public:
    PickBox(int width, const QString &buttonName, const QString &iconPath, QWidget *parent = nullptr,
            bool multiLine = false);
    // The single-line box; null for a multi-line one.
    QLineEdit *edit() const { return m_edit; }
    // The box the user types in, whichever it is.
    QWidget *box() const;
    QToolButton *button() const { return m_button; }
    QString text() const;
    void setText(const QString &text);

signals:
    void pickRequested();
    void edited(); // the user changed the text

private:
    QLineEdit *m_edit = nullptr;
    LimitedTextEdit *m_multi = nullptr;
    QToolButton *m_button;
    int m_width;
};

} // namespace aldmere
