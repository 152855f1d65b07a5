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
    if (isReadOnly())
        return;
    setText(text() == QLatin1String("X") ? QString() : QStringLiteral("X"));
    emit toggled();
}

void ToggleBox::keyPressEvent(QKeyEvent *event)
{
    // Only a typed character flips the box, and it is never entered. Tab,
    // arrows, modifiers and shortcut keys go on as in any other box.
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && !typed.isEmpty() && typed.at(0).isPrint()) {
        event->accept();
        toggle();
        return;
    }
    event->ignore();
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
