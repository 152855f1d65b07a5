// The main of every test executable. It runs each test class entered with
// ALDMERE_TEST_CLASS; when the first argument names one of them, only that class
// runs, with the arguments after the name (a test function, -o, ...).
// ALDMERE_TEST_CONSOLE: the area needs no widgets. ALDMERE_TEST_MENU_SHORTCUTS:
// the menu shortcuts are installed as the program installs them.

#include "testclasses.h"

#ifdef ALDMERE_TEST_CONSOLE
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#ifdef ALDMERE_TEST_MENU_SHORTCUTS
#include "menushortcuts.h"
#endif

#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    TestApplication app(argc, argv);
#ifdef ALDMERE_TEST_MENU_SHORTCUTS
    aldmere::MenuShortcuts::install();
#endif
    std::vector<char *> args(argv, argv + argc);
    const auto &classes = aldmere::test::testClasses();
    const aldmere::test::TestClass *only = nullptr;
    if (argc > 1) {
        for (const auto &c : classes) {
            if (std::strcmp(c.name, argv[1]) == 0)
                only = &c;
        }
    }
    if (only)
        args.erase(args.begin() + 1);

    std::vector<std::unique_ptr<QObject>> tests;
    for (const auto &c : classes) {
        if (!only || &c == only)
            tests.emplace_back(c.make());
    }
    int failed = 0;
    size_t i = 0;
    for (const auto &c : classes) {
        if (only && &c != only)
            continue;
        QObject *t = tests[i++].get();
        aldmere::test::currentEngine() = aldmere::test::Engine::Files;
        failed += QTest::qExec(t, int(args.size()), args.data());
        if (c.bothEngines) {
            std::printf("%s again, on the server\n", c.name);
            aldmere::test::currentEngine() = aldmere::test::Engine::Server;
            failed += QTest::qExec(t, int(args.size()), args.data());
            aldmere::test::currentEngine() = aldmere::test::Engine::Files;
        }
    }
    return failed;
}
