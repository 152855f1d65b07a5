/*
 * Runs the six graph test classes one after another in a single application, after the menu
 * shortcuts are installed. The exit code is the sum of their failure counts, so it is zero only
 * when every class passed.
 */
#include "menushortcuts.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newGraphFileTest();
QObject *newGraphCounterTest();
QObject *newDisplaySettingsTest();
QObject *newGraphWindowTest();
QObject *newHeadlessTest();
QObject *newGraphPrintTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    aldmere::MenuShortcuts::install();
    // Each test object is owned here and deleted on return; qExec only borrows it.
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newGraphFileTest());
    tests.emplace_back(newGraphCounterTest());
    tests.emplace_back(newDisplaySettingsTest());
    tests.emplace_back(newGraphWindowTest());
    tests.emplace_back(newHeadlessTest());
    tests.emplace_back(newGraphPrintTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
