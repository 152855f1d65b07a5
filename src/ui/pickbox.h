#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace aldmere {

// A box with a small button beside it that opens a pick list or the people list.
class PickBox : public QWidget
{
    Q_OBJECT

public:
    PickBox(int width, const QString &buttonName, const QString &iconPath, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }
    QString text() const { return m_edit->text(); }
    void setText(const QString &text);

signals:
    void pickRequested();

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
    int m_width;
};

} // namespace aldmere
