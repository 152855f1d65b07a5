#pragma once

// A test class enters itself into its executable with ALDMERE_TEST_CLASS(Name)
// after its definition; the shared main (testmain.cpp) runs every class entered,
// in the order their files are linked.

#include <QObject>

#include <vector>

namespace aldmere::test {

struct TestClass {
    const char *name;
    QObject *(*make)();
    bool bothEngines = false; // run once on files, once on a server
};

// The engine a class entered with ALDMERE_TEST_CLASS_BOTH_ENGINES runs on now.
enum class Engine { Files, Server };
inline Engine &currentEngine()
{
    static Engine engine = Engine::Files;
    return engine;
}

inline std::vector<TestClass> &testClasses()
{
    static std::vector<TestClass> classes;
    return classes;
}

struct TestClassEntry {
    TestClassEntry(const char *name, QObject *(*make)(), bool bothEngines = false)
    {
        testClasses().push_back({name, make, bothEngines});
    }
};

} // namespace aldmere::test

#define ALDMERE_TEST_CLASS(Class)                                                                                      \
    static const aldmere::test::TestClassEntry aldmereTestClass##Class(#Class, []() -> QObject * { return new Class; })
// The class runs twice: on database files, then on the server named by
// ALDMERE_TEST_POSTGRESQL (see serverdata.h), skipped when that is not set.
#define ALDMERE_TEST_CLASS_BOTH_ENGINES(Class)                                                                         \
    static const aldmere::test::TestClassEntry aldmereTestClass##Class(                                                \
        #Class, []() -> QObject * { return new Class; }, true)
