#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace aldmere::test {

// Shows the box's window as the active one and puts the focus in the box, so
// keys sent to it travel as a user's would (menu shortcuts included).
inline bool focusInActiveWindow(QWidget *box)
{
    QWidget *window = box->window();
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    box->setFocus(Qt::OtherFocusReason);
    return box->hasFocus();
}

} // namespace aldmere::test
