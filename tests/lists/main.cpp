/*
 * Runs the four list test classes in one QApplication after installing the menu shortcuts, and
 * returns the sum of their failure counts, so a failure in any class gives a nonzero exit code.
 */
#include "menushortcuts.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newListCallsTest();
QObject *newListPickerTest();
QObject *newPeopleListTest();
QObject *newListEditorTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    aldmere::MenuShortcuts::install();
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newListCallsTest());
    tests.emplace_back(newListPickerTest());
    tests.emplace_back(newPeopleListTest());
    tests.emplace_back(newListEditorTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
