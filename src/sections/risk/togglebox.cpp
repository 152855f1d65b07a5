#include "togglebox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace aldmere {

ToggleBox::ToggleBox(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setMaxLength(1);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("XX")) + 12);
}

void ToggleBox::toggle()
{
    setText(text() == QLatin1String("X") ? QString() : QStringLiteral("X"));
    emit toggled();
}

void ToggleBox::keyPressEvent(QKeyEvent *event)
{
    // Tab still moves on; every other key flips the box.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    toggle();
}

void ToggleBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        toggle();
}

void ToggleBox::inputMethodEvent(QInputMethodEvent *event)
{
    event->accept();
}

} // namespace aldmere
