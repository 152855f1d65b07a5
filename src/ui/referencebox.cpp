#include "referencebox.h"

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
    if (!m_allowed && m_refusal) {
        // After the focus change has finished, so the refusal can move it on.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                m_refusal();
        });
    }
}

} // namespace aldmere
