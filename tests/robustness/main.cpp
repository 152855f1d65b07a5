/*
 * Runs each robustness test object through QTest in turn and returns the sum of their qExec
 * results, so any nonzero exit means something failed. When ALDMERE_TEST_AS_USER is set, only the
 * read-only test runs.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newReadOnlyTest();
QObject *newReadOnlyViewsTest();
QObject *newCrashSafetyTest();
QObject *newCommandLineTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newReadOnlyTest());
    // Run again as another user, only the read-only test is wanted.
    if (qEnvironmentVariableIsEmpty("ALDMERE_TEST_AS_USER")) {
        tests.emplace_back(newReadOnlyViewsTest());
        tests.emplace_back(newCrashSafetyTest());
        tests.emplace_back(newCommandLineTest());
    }
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
