/*
 * Runs the five report test classes one after another in a single program, each built by its
 * factory function. The return value is the sum of their failure counts, so any failing class
 * gives a non-zero exit.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newReportRunTest();
QObject *newFormulaTest();
QObject *newLayoutTest();
QObject *newReportEngineTest();
QObject *newReportOutputTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newReportRunTest());
    tests.emplace_back(newFormulaTest());
    tests.emplace_back(newLayoutTest());
    tests.emplace_back(newReportEngineTest());
    tests.emplace_back(newReportOutputTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
