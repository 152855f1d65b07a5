/*
 * Keeps a size box from changing except through its open popup: keys and the wheel are eaten on
 * its line edit by an event filter and on the box by its overrides, while Tab, Backtab, F4 and
 * Alt+Up/Down still get through.
 */
#include "sizelistbox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace aldmere {

namespace {

bool isFocusKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

// Opening the list is not typing: from the open list a size is picked as with the mouse.
bool opensPopup(const QKeyEvent *event)
{
    return event->key() == Qt::Key_F4 ||
           ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && event->modifiers() & Qt::AltModifier);
}

} // namespace

SizeListBox::SizeListBox(const QStringList &items, QWidget *parent) : FixedListBox(10, parent)
{
    setItems(items);
    // The line edit sees keys and wheel turns before the box does, so only a filter on it can stop
    // them.
    lineEdit()->installEventFilter(this);
}

bool SizeListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Returning false lets Tab and Backtab pass, so focus can still leave the box.
            return !isFocusKey(static_cast<QKeyEvent *>(event));
        case QEvent::Wheel:
            return true;
        default:
            break;
        }
    }
    return FixedListBox::eventFilter(watched, event);
}

void SizeListBox::keyPressEvent(QKeyEvent *event)
{
    if (opensPopup(event)) {
        FixedListBox::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SizeListBox::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

void SizeListBox::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace aldmere
