/*
 * Runs seven startup test objects, one after another, in a single QApplication, and passes each
 * the same command-line arguments; the exit code is the sum of the qExec results, so it is zero
 * only when every object returns zero.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newConfigFilesTest();
QObject *newLoginLogicTest();
QObject *newLoginViewTest();
QObject *newStartupSequenceTest();
QObject *newAboutViewTest();
QObject *newHelpWindowTest();
QObject *newProgramFoldersTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newConfigFilesTest());
    tests.emplace_back(newLoginLogicTest());
    tests.emplace_back(newLoginViewTest());
    tests.emplace_back(newStartupSequenceTest());
    tests.emplace_back(newAboutViewTest());
    tests.emplace_back(newHelpWindowTest());
    tests.emplace_back(newProgramFoldersTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
