#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace aldmere::test {

// A desktop's key scheme gives a line edit Ctrl+E (end of line), Ctrl+K,
// Ctrl+U and more as editing keys; the offscreen platform has no such scheme.
// This makes a box claim every Ctrl+letter key the way such a line edit does.
class ClaimsEditingKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != Qt::ControlModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z)
            return false;
        event->accept();
        return true;
    }
};

inline void claimEditingKeys(QWidget *box)
{
    if (!box->findChild<ClaimsEditingKeys *>(QString(), Qt::FindDirectChildrenOnly))
        box->installEventFilter(new ClaimsEditingKeys(box));
}

// Shows the box's window as the active one, with the tab that holds the box
// in front, and puts the focus in the box, so keys sent to it travel as a
// user's would (menu shortcuts included). The box claims the editing keys a
// desktop gives it.
inline bool focusInActiveWindow(QWidget *box)
{
    QWidget *window = box->window();
    for (QWidget *page = box; page && page != window; page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    claimEditingKeys(box);
    box->setFocus(Qt::OtherFocusReason);
    return box->hasFocus();
}

} // namespace aldmere::test
