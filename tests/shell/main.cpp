/*
 * Runs every shell test class inside one QApplication. Menu shortcuts are installed once before
 * any test runs, and each test object is made by its factory function and owned by a unique_ptr.
 * The exit code is the sum of each class's QTest::qExec result, so it is nonzero when any class
 * fails.
 */
#include "menushortcuts.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newMainWindowTest();
QObject *newEntriesTest();
QObject *newSearchTest();
QObject *newUserSetupTest();
QObject *newSharedSavesTest();
QObject *newViewFocusTest();
QObject *newWindowAidsTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    aldmere::MenuShortcuts::install();
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newMainWindowTest());
    tests.emplace_back(newEntriesTest());
    tests.emplace_back(newSearchTest());
    tests.emplace_back(newUserSetupTest());
    tests.emplace_back(newSharedSavesTest());
    tests.emplace_back(newViewFocusTest());
    tests.emplace_back(newWindowAidsTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
