/*
 * Runs the three Human test classes in turn under one QApplication and returns the sum of their
 * failure counts, so the exit code is zero only when every class passed.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newHumanViewsTest();
QObject *newCompetenceTest();
QObject *newTrainingTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newHumanViewsTest());
    tests.emplace_back(newCompetenceTest());
    tests.emplace_back(newTrainingTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
