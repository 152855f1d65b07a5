/*
 * Runs the grid definition, grid view and rating grid test objects one after another under one
 * QApplication, then returns the sum of their failure counts, so any failure gives a nonzero exit
 * code.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject *newGridDefinitionTest();
QObject *newSetGridViewTest();
QObject *newRatingGridTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(newGridDefinitionTest());
    tests.emplace_back(newSetGridViewTest());
    tests.emplace_back(newRatingGridTest());
    int failed = 0;
    for (const auto &t : tests)
        failed += QTest::qExec(t.get(), argc, argv);
    return failed;
}
