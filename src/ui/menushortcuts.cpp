/*
 * An application-wide event filter that lets a window's menu shortcuts win over the focused box.
 * install puts one filter on the application and skips a second. On each ShortcutOverride in the
 * active window, isMenuKey drops keys a box keeps and looks, through submenus too, for an enabled,
 * visible menu-bar item of that same window whose shortcuts include the pressed combination. When
 * one is found the override is ignored, so the box does not claim the key and the shortcut runs.
 */
#include "menushortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace aldmere {

namespace {

// Keys a box always keeps, even where a menu item names them.
bool belongsToTheBox(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    // Standard editing keys are matched by the platform's bindings, so Ctrl+C on most desktops
    // counts as Copy.
    for (auto standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo})
        if (key.matches(standard))
            return true;
    // Typing: a character with no Ctrl or Alt.
    const bool command = key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Shift is allowed, so Shift+A still types "A" into the box.
    return !command && !key.text().isEmpty() && key.text().at(0).isPrint();
}

bool runsAnItem(const QList<QAction *> &actions, const QKeySequence &pressed)
{
    for (QAction *a : actions) {
        // A disabled or hidden submenu is skipped whole, items included.
        if (!a->isEnabled() || !a->isVisible())
            continue;
        if (QMenu *menu = a->menu()) {
            if (runsAnItem(menu->actions(), pressed))
                return true;
        } else if (a->shortcuts().contains(pressed)) {
            return true;
        }
    }
    return false;
}

} // namespace

void MenuShortcuts::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    // The filter is a direct child of the application, so a second install finds it and returns.
    if (!app || app->findChild<MenuShortcuts *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new MenuShortcuts(app));
}

bool MenuShortcuts::isMenuKey(const QWidget &window, const QKeyEvent &key)
{
    if (belongsToTheBox(key))
        return false;
    // Built from one key combination, the sequence equals only single-chord shortcuts.
    const QKeySequence pressed(key.keyCombination());
    const QList<QMenuBar *> bars = window.findChildren<QMenuBar *>();
    for (QMenuBar *bar : bars) {
        // A child window (a view parented to the main window) has its own rule.
        if (bar->window() == &window && runsAnItem(bar->actions(), pressed))
            return true;
    }
    return false;
}

bool MenuShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // Only a widget's ShortcutOverride is examined; every other event passes through untouched.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (!window->isActiveWindow() || !isMenuKey(*window, *static_cast<QKeyEvent *>(event)))
        return false;
    // Unaccepted and kept from the box: the window's shortcut runs.
    event->ignore();
    return true;
}

} // namespace aldmere
