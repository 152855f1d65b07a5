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
};

inline std::vector<TestClass> &testClasses()
{
    static std::vector<TestClass> classes;
    return classes;
}

struct TestClassEntry {
    TestClassEntry(const char *name, QObject *(*make)()) { testClasses().push_back({name, make}); }
};

} // namespace aldmere::test

#define ALDMERE_TEST_CLASS(Class)                                                                                      \
    static const aldmere::test::TestClassEntry aldmereTestClass##Class(#Class, []() -> QObject * { return new Class; })
