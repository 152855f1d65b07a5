// Find, search forward and backward, goto and the letter index.

#include "activewindow.h"
#include "gotoview.h"
#include "progressgauge.h"
#include "searchindex.h"
#include "searchview.h"
#include "shellfixture.h"
#include "testclasses.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace aldmere;

namespace {

// Adds Risk entries with the given descriptions through the window, as a user would.
void addRisks(test::ShellFixture &f, const QStringList &descriptions)
{
    f.window->switchSection(Section::Risk);
    for (const QString &d : descriptions) {
        f.window->addEntry();
        f.panel(Section::Risk).binder().setText("Risk_Description", d);
    }
    f.window->previousEntry(); // saves the last one
}

// Runs Find in the search view as the user would, with the given text.
void findText(test::ShellFixture &f, const QString &text)
{
    f.dialogs.then([&f, text](QDialog &) {
        f.window->searchView().setText(text);
        f.window->searchView().find();
        return f.window->searchView().result();
    });
    f.window->searchOptions();
}

} // namespace

class SearchTest : public QObject
{
    Q_OBJECT

private slots:
    void findsThenSearchesOnAndBack();
    void emptyAndUnmatchedTexts();
    void closeKeyWorksInTheFindBox();
    void typedTextIsMatchedAsItself_data();
    void typedTextIsMatchedAsItself();
    void findsAHumanByName();
    void gotoByReference();
    void letterIndex();
    void switchingSectionEndsTheSearch();
    void olderDataSetIsIndexedAtTheFirstWritableStart();
};

void SearchTest::findsThenSearchesOnAndBack()
{
    test::ShellFixture f;
    addRisks(f, {"Fork lift", "Ladder", "Lifting gear"});
    findText(f, "lift");
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Fork lift"); // first in reference order
    QVERIFY(f.window->action("actionSearchForward")->isEnabled());
    QVERIFY(f.window->action("actionSearchBackwards")->isEnabled());
    f.window->searchForward();
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Lifting gear");
    f.window->searchForward();
    QCOMPARE(f.lastMessage(), " Ann - Further Risk entry not found with [ lift ]");
    QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Lifting gear");
    f.window->searchBackwards();
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Fork lift");
    f.window->searchBackwards();
    QCOMPARE(f.lastMessage(), " Ann - Previous Risk entry not found with [ lift ]");
}

void SearchTest::emptyAndUnmatchedTexts()
{
    test::ShellFixture f;
    findText(f, "");
    QCOMPARE(f.lastMessage(), " Ann - Enter Search String First");
    QCOMPARE(f.messages.shown().back().title, "Info");
    findText(f, "nowhere");
    QCOMPARE(f.lastMessage(), " Ann - Employee entry not found with [ nowhere ]");
    QVERIFY(!f.window->action("actionSearchForward")->isEnabled());
    QCOMPARE(f.window->searchView().text(), "nowhere"); // the view keeps its text
}

void SearchTest::closeKeyWorksInTheFindBox()
{
    test::ShellFixture f;
    f.window->show();
    bool shownWhileTyping = false;
    f.dialogs.then([&f, &shownWhileTyping](QDialog &d) {
        QLineEdit *box = f.window->searchView().findBox();
        if (!test::focusInActiveWindow(box))
            return int(QDialog::Accepted);
        QTest::keyClicks(box, "lad");
        shownWhileTyping = d.isVisible();
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier); // File > Cancel, not the end of the line
        return d.isVisible() ? int(QDialog::Accepted) : d.result();
    });
    f.window->searchOptions();
    QVERIFY(f.dialogs.allStepsUsed());
    QVERIFY(shownWhileTyping);
    QVERIFY(!f.window->searchView().isVisible());
    QCOMPARE(f.window->searchView().result(), int(QDialog::Rejected));
    QCOMPARE(f.window->searchView().text(), "lad");
    QVERIFY(!f.window->action("actionSearchForward")->isEnabled());
}

void SearchTest::typedTextIsMatchedAsItself_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::newRow("apostrophe") << "o'brien" << "O'Brien's ladder";
    QTest::newRow("quote") << "\"A\"" << "Grade \"A\" scaffold";
    QTest::newRow("star") << "*" << "Item * marked";
    QTest::newRow("percent") << "50%" << "50% solution";
    QTest::newRow("underscore") << "a_b" << "a_b valve";
    QTest::newRow("hash") << "#2" << "Pump #2";
    QTest::newRow("bracket") << "[x]" << "Box [x] ticked";
    QTest::newRow("question mark") << "?" << "Why? test";
}

void SearchTest::typedTextIsMatchedAsItself()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    test::ShellFixture f;
    addRisks(f, {"Plain entry", found, "a b valve 50 percent Pump 2 abc"});
    findText(f, text);
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), found);
    f.window->searchForward();
    QCOMPARE(f.lastMessage(), QString(" Ann - Further Risk entry not found with [ %1 ]").arg(text));
}

void SearchTest::findsAHumanByName()
{
    test::ShellFixture f;
    f.window->addEntry();
    f.panel(Section::Human).binder().setText("LastName", "Smith");
    f.panel(Section::Human).binder().setText("FirstName", "John");
    f.panel(Section::Human).binder().setText("Title", "Mr");
    f.window->previousEntry();
    findText(f, "smith");
    QCOMPARE(f.shown(Section::Human, "Title_Init_Surname_Number"), "Mr J Smith H000000000002");
}

void SearchTest::gotoByReference()
{
    test::ShellFixture f;
    addRisks(f, {"One", "Two"});
    QString title;
    f.dialogs.then([&](QDialog &d) {
        auto &view = static_cast<GotoView &>(d);
        title = view.windowTitle();
        const QString start = view.text();
        view.setText("r000000000009");
        view.go();
        view.setText("r000000000002");
        view.go();
        return start == "R000000000001" ? view.result() : -1;
    });
    f.window->gotoEntry();
    QCOMPARE(title, "Goto Risk Reference");
    QCOMPARE(f.messages.texts(), QStringList{" Ann - Risk User/Job Number r000000000009 not found"});
    QCOMPARE(f.messages.shown().back().title, "Info");
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "One");
    QCOMPARE(f.dialogs.opened(), 1);
}

void SearchTest::letterIndex()
{
    test::ShellFixture f;
    for (const char *name : {"Baker", "Adams"}) {
        f.window->addEntry();
        f.panel(Section::Human).binder().setText("LastName", name);
        f.session.nameChanged = true;
    }
    f.window->letterIndex("B"); // re-sorts first, since a name changed
    QCOMPARE(f.shown(Section::Human, "LastName"), "Baker");
    f.window->letterIndex("<");
    QCOMPARE(f.shown(Section::Human, "LastName"), "");
    f.window->letterIndex(">");
    QCOMPARE(f.shown(Section::Human, "LastName"), "Baker");
    f.window->letterIndex("Q");
    QCOMPARE(f.lastMessage(), "No Last Name Beginning with the letter Q");
    QCOMPARE(f.messages.shown().back().title, "Info");
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
    QCOMPARE(f.shown(Section::Human, "LastName"), ""); // the first entry
}

void SearchTest::switchingSectionEndsTheSearch()
{
    test::ShellFixture f;
    addRisks(f, {"Fork lift"});
    findText(f, "fork");
    QVERIFY(f.window->action("actionSearchForward")->isEnabled());
    f.window->switchSection(Section::Event);
    QVERIFY(!f.window->action("actionSearchForward")->isEnabled());
    QVERIFY(!f.window->action("actionSearchBackwards")->isEnabled());
}

// A data set of an earlier version (no search index) gets it at the first
// start that can write, the gauge saying so; a read-only start leaves it as it
// is and searches by reading every entry.
void SearchTest::olderDataSetIsIndexedAtTheFirstWritableStart()
{
    test::StarterFixture f;
    const SearchIndex index = searchIndexOf(DbFile::Risk, QStringLiteral("Detail"));
    {
        auto db = f.open(DbFile::Risk);
        for (const char *what : {"TRIGGER \"%1_insert\"", "TRIGGER \"%1_delete\"", "TRIGGER \"%1_update\"", "TABLE \"%1\""})
            QVERIFY(db->exec(QStringLiteral("DROP ") + QString::fromLatin1(what).arg(index.name)));
    }
    const auto fileHasIndex = [&] { return !f.open(DbFile::Risk)->searchIndex(index.table).isEmpty(); };
    QVERIFY(!fileHasIndex());

    const auto start = [&](bool readOnly, const std::function<void(MainWindow &)> &check) {
        f.session.readOnly = readOnly;
        MainWindow window(f.session);
        QString error;
        QVERIFY2(window.openDatabases(&error), qPrintable(error));
        check(window);
    };
    start(true, [&](MainWindow &window) {
        QVERIFY(window.controller(Section::Risk).database().searchIndex(index.table).isEmpty());
    });
    QVERIFY(!fileHasIndex());
    start(false, [&](MainWindow &window) {
        QVERIFY(!window.controller(Section::Risk).database().searchIndex(index.table).isEmpty());
        const auto *gauge = window.findChild<ProgressGauge *>();
        QVERIFY(gauge);
        QCOMPARE(gauge->caption(), QStringLiteral("Indexing"));
        QCOMPARE(gauge->value(), 100);
        QVERIFY(gauge->isHidden());
    });
    QVERIFY(fileHasIndex());
}

ALDMERE_TEST_CLASS(SearchTest);

#include "tst_search.moc"
