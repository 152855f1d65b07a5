#pragma once

#include <QLineEdit>

namespace aldmere {

// A one-character box holding "X" or nothing. A click or a typed character
// flips it; the character itself is never entered.
class ToggleBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit ToggleBox(const QString &name, QWidget *parent = nullptr);
    void toggle();

signals:
    void toggled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};

} // namespace aldmere
