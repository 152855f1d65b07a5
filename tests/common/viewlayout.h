#pragma once

#include "limitedtextedit.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace aldmere::test {

// The size of a small laptop screen, less the title bar and a task bar.
inline QSize smallScreen() { return {1366, 768 - 70}; }

// Shows `view` at the small screen's size and goes through its tabs; returns
// the multi-line boxes narrower than half the window (with `columns` of them
// side by side: than half of their column's share). With ALDMERE_SHOTS
// set to a folder each tab is also saved there as a picture, to be looked at.
inline QStringList narrowMultiLineBoxes(QWidget &view, int columns = 1)
{
    view.resize(smallScreen());
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {QStringLiteral("view not shown")};
    auto *tabs = view.findChild<QTabWidget *>();
    const int pages = tabs ? tabs->count() : 1;
    const QString shots = qEnvironmentVariable("ALDMERE_SHOTS");
    QStringList narrow;
    for (int i = 0; i < pages; ++i) {
        if (tabs)
            tabs->setCurrentIndex(i);
        QApplication::processEvents();
        if (!shots.isEmpty())
            view.grab().save(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(view.objectName()).arg(i)));
        const QList<LimitedTextEdit *> boxes = view.findChildren<LimitedTextEdit *>();
        for (LimitedTextEdit *box : boxes) {
            if (box->isVisible() && box->width() * 2 * columns < view.width())
                narrow << box->accessibleName();
        }
    }
    view.hide();
    return narrow;
}

// Whether the view can be made as small as the small screen.
inline bool fitsSmallScreen(const QWidget &view)
{
    const QSize least = view.minimumSizeHint();
    return least.width() <= smallScreen().width() && least.height() <= smallScreen().height();
}

} // namespace aldmere::test
