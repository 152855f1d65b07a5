/*
 * Runs the report-view test suites in one QApplication after installing the menu shortcuts. Each
 * factory builds one suite object, QTest::qExec runs it, and the failure counts are summed into
 * the exit code.
 */
#include "menushortcuts.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newPrintingViewTest();
QObject *newReportListsTest();
QObject *newPrintMenuTest();
QObject *newPrintCatalogueTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    aldmere::MenuShortcuts::install();
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newPrintingViewTest());
    tests.emplace_back(newReportListsTest());
    tests.emplace_back(newPrintMenuTest());
    tests.emplace_back(newPrintCatalogueTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
