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
// This makes a box claim and use up those keys as such a line edit does (the
// keys every platform gives it, Ctrl+A/C/V/X/Z, it keeps as they are).
class ClaimsEditingKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (key->modifiers() != Qt::ControlModifier || k < Qt::Key_A || k > Qt::Key_Z || k == Qt::Key_A
            || k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X || k == Qt::Key_Z)
            return false;
        event->accept();
        return true;
    }
};

inline void claimEditingKeys(QWidget *box)
{
    if (box->property("claimsEditingKeys").toBool())
        return;
    box->setProperty("claimsEditingKeys", true);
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
