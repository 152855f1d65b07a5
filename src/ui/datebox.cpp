#include "datebox.h"

#include "calendarview.h"
#include "session.h"
#include "typeddate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace aldmere {

DateBox::DateBox(Session &session, const QString &callerKey, bool hasCompanion, QWidget *parent)
    : QLineEdit(parent), m_session(&session), m_callerKey(callerKey), m_hasCompanion(hasCompanion)
{
    // Read-only already refuses typing, paste, cut, undo and drops.
    setReadOnly(true);
    // Leaving a typed date shows it in the stored form; unreadable text stays
    // for the user to mend, and is refused when the editor writes.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!isReadOnly())
            settleTyped();
    });
}

bool DateBox::settleTyped()
{
    if (isReadOnly())
        return true;
    const QString typed = text().trimmed();
    const DatePair pair = typed.isEmpty() ? DatePair::empty() : DatePair::fromDate(parseTypedDate(typed));
    if (!typed.isEmpty() && pair.display.isEmpty())
        return false;
    if (pair.display != text() || (m_hasCompanion && pair.sortable != m_companion))
        setPair(pair.display, pair.sortable);
    return true;
}

void DateBox::setPair(const QString &display, const QString &companion)
{
    setText(display);
    m_companion = m_hasCompanion ? companion : QString();
}

bool DateBox::openCalendar()
{
    m_session->calendarCallerKey = m_callerKey;
    CalendarView view(this);
    m_session->dialogs().exec(view);
    if (view.outcome() == CalendarView::Outcome::Cancelled)
        return false;
    const DatePair pair = view.result();
    setPair(pair.display, pair.sortable);
    emit dateChanged();
    return true;
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    // A keyboard user's click: the keys a drop-down opens its list with.
    Qt::KeyboardModifiers mods = event->modifiers();
    mods.setFlag(Qt::KeypadModifier, false);
    const bool opens = (event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
                       || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)
                       // A box that takes typing keeps its blank.
                       || (event->key() == Qt::Key_Space && mods == Qt::NoModifier && isReadOnly());
    if (opens) {
        event->accept();
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        event->accept();
        openCalendar();
        return;
    case Qt::RightButton:
    case Qt::MiddleButton:
        if (m_answersOtherButtons) {
            event->accept();
            m_session->inform(QStringLiteral(" - Use the other mouse button to change settings"));
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::mousePressEvent(event);
}

void DateBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press before it has opened the calendar already; a second one
    // (or a word selection) would only surprise.
    event->accept();
}

void DateBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The hint message stands in for the menu.
    if (m_answersOtherButtons) {
        event->accept();
        return;
    }
    QLineEdit::contextMenuEvent(event);
}

} // namespace aldmere
