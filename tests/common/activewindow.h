#pragma once

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace aldmere::test {

// Shows the box's window as the active one, with the tab that holds the box
// in front, and puts the focus in the box, so keys sent to it travel as a
// user's would (menu shortcuts included).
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
    box->setFocus(Qt::OtherFocusReason);
    return box->hasFocus();
}

} // namespace aldmere::test
