/*
 * Runs the calendar, date box and menu shortcut tests in a single QApplication with the menu
 * shortcuts installed, and exits with their summed failure count.
 */
#include "menushortcuts.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newCalendarViewTest();
QObject *newDateBoxTest();
QObject *newMenuShortcutsTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    aldmere::MenuShortcuts::install();
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newCalendarViewTest());
    tests.emplace_back(newDateBoxTest());
    tests.emplace_back(newMenuShortcutsTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
