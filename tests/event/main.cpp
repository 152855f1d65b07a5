/*
 * Runs the Event section's three test objects one after another in one QApplication and returns
 * the sum of their failure counts as the exit code.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newEventDetailTest();
QObject *newEventPersonsTest();
QObject *newInvestigationTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newEventDetailTest());
    tests.emplace_back(newEventPersonsTest());
    tests.emplace_back(newInvestigationTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
