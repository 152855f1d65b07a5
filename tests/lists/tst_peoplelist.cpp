// The people list: the Human entries by name and number, in stored order.

#include "choicelistview.h"
#include "listsfixture.h"
#include "peoplelist.h"
#include "testclasses.h"

#include <QPushButton>

using namespace aldmere;
using namespace aldmere::test;

class PeopleListTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheHumanEntriesInStoredOrder();
    void choosingNeedsARow();
    void pickPersonGivesTheChosenName_data();
    void pickPersonGivesTheChosenName();
    void everyControlIsNamed();

private:
    // Adds Human entries with the given names; returns every name in stored order.
    static QStringList addPeople(ListsFixture &f, const QStringList &names);
};

QStringList PeopleListTest::addPeople(ListsFixture &f, const QStringList &names)
{
    auto db = f.open(DbFile::Human);
    Recordset entries(*db);
    openEntries(entries, Section::Human);
    for (const QString &name : names) {
        QString error;
        // Any failure to add aborts the whole run, since a missing person would shift every name
        // compared afterwards.
        if (addEntry(entries, Section::Human, &error).id < 0)
            qFatal("%s", qPrintable(error));
        // The name goes into Title_Init_Surname_Number after the entry exists, and update() writes
        // it before the next entry is added.
        entries.setValue(QStringLiteral("Title_Init_Surname_Number"), name);
        entries.update();
    }
    Recordset stored(*db);
    // The rows are read back ordered by ID, which is the stored order the list is expected to
    // keep. Rows that were there before the call are included too.
    stored.open(QStringLiteral("Details"), {}, {QStringLiteral("ID")});
    QStringList out;
    for (stored.moveFirst(); !stored.isEof(); stored.moveNext())
        out << stored.text(QStringLiteral("Title_Init_Surname_Number"));
    return out;
}

void PeopleListTest::listsTheHumanEntriesInStoredOrder()
{
    ListsFixture f;
    // Not in alphabetical order, so that a sorted list would show.
    const QStringList all = addPeople(f, {"Mr Z Young 000000000002", "Dr A O'Neil 000000000003"});
    // The two added names plus the one entry the fixture already holds give three.
    QCOMPARE(all.size(), 3);
    PeopleList list(f.session);
    QVERIFY2(list.isReady(), qPrintable(list.error()));
    QCOMPARE(list.objectName(), "ListH");
    QCOMPARE(list.windowTitle(), "Human Data List");
    // The list's values must match the ID order exactly, so any sorting by name would fail here.
    QCOMPARE(list.listView()->values(), all);
}

void PeopleListTest::choosingNeedsARow()
{
    ListsFixture f;
    PeopleList list(f.session);
    // With no row chosen, Ok only reports the prompt and leaves nothing chosen.
    list.ok();
    QCOMPARE(f.lastMessage(), f.said(" - Select item from the list first"));
    QVERIFY(!list.chosen());
}

void PeopleListTest::pickPersonGivesTheChosenName_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("chosen") << true;
    QTest::newRow("closed") << false;
}

void PeopleListTest::pickPersonGivesTheChosenName()
{
    QFETCH(bool, choose);
    ListsFixture f;
    const QStringList all = addPeople(f, {"Mrs B \"Bee\" Smith 000000000002"});
    // The scripted dialog host runs this step when pickPerson opens the list, and the step's
    // return value becomes the dialog's result.
    f.dialogs.then(onView<PeopleList>([choose](PeopleList &list) {
        if (choose)
            list.chooseRow(1);
        else
            list.closeList();
        return list.result();
    }));
    // pickPerson records the caller key in the session, and gives an empty result when the list is
    // closed without a choice.
    const auto person = pickPerson(f.session, nullptr, QStringLiteral("FE.Event.Reporters_Name"));
    QCOMPARE(f.session.listCallerKey, "FE.Event.Reporters_Name");
    if (choose)
        QCOMPARE(person, all.at(1));
    else
        QVERIFY(!person);
}

void PeopleListTest::everyControlIsNamed()
{
    ListsFixture f;
    PeopleList list(f.session);
    // On failure, the names of any unnamed controls are joined into the failure text.
    const QStringList unnamed = unnamedControls(list);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QCOMPARE(list.okButton()->accessibleName(), "Ok");
    QCOMPARE(list.closeButton()->accessibleName(), "Close");
}

ALDMERE_TEST_CLASS(PeopleListTest);

#include "tst_peoplelist.moc"
