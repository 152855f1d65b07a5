#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace aldmere {

// One rule for every window: a key that is the shortcut of an enabled item of
// the active window's menu bar runs that item, whatever box has the focus. A
// line edit would otherwise keep Ctrl+A, Ctrl+E, Ctrl+K and the like as its own
// line-editing keys. Typing, Tab, arrows, Home/End and Ctrl+C/X/V/Z stay the box's.
class MenuShortcuts : public QObject
{
    Q_OBJECT

public:
    // Installs the rule on the application once; later calls do nothing.
    static void install();

    // Whether the key runs a menu item of the window rather than going to its box.
    static bool isMenuKey(const QWidget &window, const QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuShortcuts(QObject *parent) : QObject(parent) {}
};

} // namespace aldmere
