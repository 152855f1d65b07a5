#include "referencebox.h"

#include <QFocusEvent>
#include <QTimer>

namespace aldmere {

ReferenceBox::ReferenceBox(int width, QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(width);
    setChangesAllowed(false);
}

void ReferenceBox::setChangesAllowed(bool allowed)
{
    m_allowed = allowed;
    setReadOnly(!allowed);
}

void ReferenceBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Only a user entering the box is told; the program moving the focus
    // (a window closing or activating, a page changing) is not.
    const Qt::FocusReason reason = event->reason();
    const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                        || reason == Qt::BacktabFocusReason;
    if (byUser && !m_allowed && m_refusal) {
        // After the focus change has finished, so the refusal can move it on.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                m_refusal();
        });
    }
}

} // namespace aldmere
