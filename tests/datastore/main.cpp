/*
 * Runs the datastore test classes one after another in a single process, all sharing one
 * QCoreApplication and the same command-line arguments, and exits with the total number of failed
 * test functions.
 */
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newLikePatternsTest();
QObject *newRecordsetTest();
QObject *newConventionsTest();
QObject *newStarterDataTest();
QObject *newPasswordHashTest();
QObject *newConcurrencyTest();
QObject *newHistoryTest();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newLikePatternsTest());
    tests.emplace_back(newRecordsetTest());
    tests.emplace_back(newConventionsTest());
    tests.emplace_back(newStarterDataTest());
    tests.emplace_back(newPasswordHashTest());
    tests.emplace_back(newConcurrencyTest());
    tests.emplace_back(newHistoryTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
