/*
 * Runs the three action test classes in one QApplication, after installing the menu shortcuts, and
 * returns the total of their failures.
 */
#include "menushortcuts.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newActionEditorTest();
QObject *newActionListTest();
QObject *newFmeaViewTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    aldmere::MenuShortcuts::install();
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newActionEditorTest());
    tests.emplace_back(newActionListTest());
    tests.emplace_back(newFmeaViewTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
