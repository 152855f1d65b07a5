// The event persons list and the injured person and witness views: list
// lines, person references, the twenty-person limit, add, edit, delete, and
// what the person views keep.

#include "datebox.h"
#include "eventfixture.h"
#include "eventpersonslist.h"
#include "numberbox.h"
#include "saveresolver.h"

#include <QListWidget>

using namespace aldmere;
using namespace aldmere::test;

// Lets PersonKind be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(aldmere::PersonKind)

namespace {

// Queues an accept for the persons list that openPersons shows, then returns the person view the
// section's views now hold. The reference stays valid only while f.views keeps that view.
PersonView &personView(EventFixture &f, PersonKind kind)
{
    // The list is opened through the section's views, so the person view is theirs.
    f.dialogs.then([](QDialog &) { return int(QDialog::Accepted); });
    f.views->openPersons(kind, f.entryId, f.reference);
    return *f.views->personView(kind);
}

// Builds a persons list of the caller's own over the Event database, wired to the views' person
// view, for the fixture's entry. Tests drive it by calling its methods rather than through a
// dialog.
std::unique_ptr<EventPersonsList> personsList(EventFixture &f, PersonKind kind)
{
    return std::make_unique<EventPersonsList>(f.session, *f.eventDb, personView(f, kind), f.entryId, f.reference);
}

} // namespace

class EventPersonsTest : public QObject
{
    Q_OBJECT

private slots:
    void personReference_data();
    void personReference();
    void addGivesTheNextReference_data();
    void addGivesTheNextReference();
    void twentyPersonsAtMost_data();
    void twentyPersonsAtMost();
    void linesInNameOrder();
    void editNeedsASelectionAndRefills();
    void editOfAVanishedPerson();
    void deleteAsksAndNeedsTheRight_data();
    void deleteAsksAndNeedsTheRight();
    void personViewKeepsHiddenAgeAndNumbers();
    void limitReachedPersonsAreEditedAndDeleted();
    void addAsNewAfterAnotherUsersDeleteGetsItsOwnReference();
    void daysAreNeverNegative_data();
    void daysAreNeverNegative();
    void dateBoxKeysOpenTheCalendar_data();
    void dateBoxKeysOpenTheCalendar();
};

// The prefix J (injured) or W (witness) is followed by the counter padded to eight digits, so 7
// gives J00000007. A nine-digit counter does not fit, so it gives "Limit Reached".
void EventPersonsTest::personReference_data()
{
    QTest::addColumn<PersonKind>("kind");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("J 7") << PersonKind::Injured << "7"
                         << "J00000007";
    QTest::newRow("W 345") << PersonKind::Witness << "345"
                           << "W00000345";
    QTest::newRow("eight digits") << PersonKind::Injured << "12345678"
                                  << "J12345678";
    QTest::newRow("nine digits") << PersonKind::Witness << "123456789"
                                 << "Limit Reached";
}

void EventPersonsTest::personReference()
{
    QFETCH(PersonKind, kind);
    QFETCH(QString, counter);
    QFETCH(QString, expected);
    QCOMPARE(PersonView::personReference(kind, counter), expected);
}

// lastCounter belongs to a person already stored under another event, so the added person gets the
// next counter. For example, 11 gives W00000012. 99999999 leads to a nine-digit counter, so the
// row expects "Limit Reached" and the support message.
void EventPersonsTest::addGivesTheNextReference_data()
{
    QTest::addColumn<PersonKind>("kind");
    QTest::addColumn<qint64>("lastCounter"); // -1: the table is empty
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("first injured") << PersonKind::Injured << qint64(-1) << "J00000001" << QString();
    QTest::newRow("witness 12") << PersonKind::Witness << qint64(11) << "W00000012" << QString();
    QTest::newRow("witness 345") << PersonKind::Witness << qint64(344) << "W00000345" << QString();
    QTest::newRow("nine digits") << PersonKind::Injured << qint64(99999999) << "Limit Reached"
                                 << " - Database Limit is reached - Contact Software Support";
}

void EventPersonsTest::addGivesTheNextReference()
{
    QFETCH(PersonKind, kind);
    QFETCH(qint64, lastCounter);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    EventFixture f;
    // Another event's person only moves the counter on.
    if (lastCounter >= 0)
        f.addPerson(kind, "Other event", lastCounter, f.entryId + 1);
    auto list = personsList(f, kind);
    QString form;
    QString title;
    // The step only records the opened view's object name and title. Nothing is typed, so the new
    // person stays without a name.
    inView<PersonView>(f, [&](PersonView &v) {
        form = v.objectName();
        title = v.windowTitle();
    });
    list->addPerson();
    QCOMPARE(form, kind == PersonKind::Injured ? QString("EInjury") : QString("EWitness"));
    QCOMPARE(title,
             (kind == PersonKind::Injured ? QString("[ Injury for Event :- ") : QString("[ Witness for Event :- ")) +
                 f.reference + " ]");
    // An empty name shows as "*** Unknown Name *** ?" after the reference, and only this entry's
    // person is listed.
    QCOMPARE(list->lines(), QStringList{expected + " *** Unknown Name *** ?"});
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{f.said(message)});
    // The reference stored in ID_List_Full is the same one the line shows.
    QCOMPARE(f.stored(PersonView::tableName(kind), "ID_List_Full"), expected);
}

// EventPersonsList::maxPersons is the bound: with 19 present the add goes through, with 20 it is
// refused.
void EventPersonsTest::twentyPersonsAtMost_data()
{
    QTest::addColumn<int>("present");
    QTest::newRow("19: adds the twentieth") << 19;
    QTest::newRow("20: refuses") << 20;
}

void EventPersonsTest::twentyPersonsAtMost()
{
    QFETCH(int, present);
    EventFixture f;
    for (int i = 0; i < present; ++i)
        f.addPerson(PersonKind::Witness, QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0')));
    auto list = personsList(f, PersonKind::Witness);
    QCOMPARE(list->lines().size(), present);
    // Dialogs opened so far are counted first. A successful add opens exactly one more view, while
    // a refusal opens none and shows a message.
    const int opened = f.dialogs.opened();
    inView<PersonView>(f, [](PersonView &) {});
    list->addPerson();
    if (present < EventPersonsList::maxPersons) {
        QCOMPARE(f.personCount(PersonKind::Witness), present + 1);
        QCOMPARE(list->lines().size(), present + 1);
        QCOMPARE(f.dialogs.opened(), opened + 1);
    } else {
        QCOMPARE(f.messages.lastText(), f.said(" - You can only enter 20 People"));
        QCOMPARE(f.personCount(PersonKind::Witness), present);
        QCOMPARE(f.dialogs.opened(), opened);
    }
}

// Five persons are added, one under another event, so four lines show. The unnamed one sorts
// first, then Adams. The two Smiths may come in either order, and the test accepts both.
void EventPersonsTest::linesInNameOrder()
{
    EventFixture f;
    f.addPerson(PersonKind::Injured, "Smith", 7);
    f.addPerson(PersonKind::Injured, "Adams", 8);
    f.addPerson(PersonKind::Injured, "Smith", 9);
    f.addPerson(PersonKind::Injured, "", 10);
    f.addPerson(PersonKind::Injured, "Brown", 11, f.entryId + 1);
    auto list = personsList(f, PersonKind::Injured);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    saveShot(*list);
    const QStringList lines = list->lines();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QString("J00000010 *** Unknown Name *** ?"));
    QCOMPARE(lines.at(1), QString("J00000008 Adams"));
    QCOMPARE(QStringList(lines.mid(2)).filter(" Smith").size(), 2);
    QVERIFY(lines.contains("J00000007 Smith"));
    QVERIFY(lines.contains("J00000009 Smith"));
}

// Editing without a selection only shows a message. After Adams is renamed Young, the list is
// refilled in name order, so Brown moves to the top.
void EventPersonsTest::editNeedsASelectionAndRefills()
{
    EventFixture f;
    f.addPerson(PersonKind::Witness, "Adams", 3);
    f.addPerson(PersonKind::Witness, "Brown", 4);
    auto list = personsList(f, PersonKind::Witness);
    list->editPerson();
    QCOMPARE(f.messages.lastText(), f.said(" - Select a Person From List to Edit"));

    list->selectLine(0);
    inView<PersonView>(f, [](PersonView &v) {
        QCOMPARE(v.text("Witness_Persons_Name"), QString("Adams"));
        v.setText("Witness_Persons_Name", "Young");
    });
    list->editPerson();
    QCOMPARE(list->lines(), QStringList({"W00000004 Brown", "W00000003 Young"}));

    // A double click edits the line clicked.
    inView<PersonView>(f, [](PersonView &v) { v.setText("Witness_Persons_Name", "Able"); });
    QListWidgetItem *brown = list->listView()->item(0);
    const QRect r = list->listView()->visualItemRect(brown);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    // A double click comes after the press of its first click.
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->listView()->viewport(), Qt::LeftButton, {}, r.center());
    // The double click edited Brown into Able, and the change reached the row with counter 4.
    QCOMPARE(list->lines(), QStringList({"W00000004 Able", "W00000003 Young"}));
    QCOMPARE(f.stored("Witness", "Witness_Persons_Name", Criteria::equals("ID_List", 4)), QString("Able"));
}

void EventPersonsTest::editOfAVanishedPerson()
{
    EventFixture f;
    f.addPerson(PersonKind::Injured, "Adams", 3);
    auto list = personsList(f, PersonKind::Injured);
    // The row is removed after the list was filled, so the list still shows it.
    f.removeRow("Injured"); // by another user, meanwhile
    list->selectLine(0);
    const int opened = f.dialogs.opened();
    // Editing the vanished person opens no view, reports the entry missing, and refills the list,
    // now empty.
    list->editPerson();
    QCOMPARE(f.dialogs.opened(), opened);
    QCOMPARE(f.messages.lastText(), f.said(" - Event 'Injury' Database Entry Missing"));
    QCOMPARE(list->lines(), QStringList());
}

// Only the Administrator and Edit/Add/Delete levels may delete. Edit/Add is refused before being
// asked, and without a selection nothing is asked either.
void EventPersonsTest::deleteAsksAndNeedsTheRight_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    const QString asked = " - Delete J00000005 Adams From the List";
    QTest::newRow("administrator, OK") << Session::levelAdministrator() << true << true << true << asked;
    QTest::newRow("edit/add/delete, OK") << Session::levelEditAddDelete() << true << true << true << asked;
    QTest::newRow("cancelled") << Session::levelAdministrator() << true << false << false << asked;
    QTest::newRow("edit/add") << Session::levelEditAdd() << true << true << false
                              << " - Your password does not allow deletions";
    QTest::newRow("no selection") << Session::levelAdministrator() << false << true << false
                                  << " - Select Person From List to Delete";
}

void EventPersonsTest::deleteAsksAndNeedsTheRight()
{
    QFETCH(QString, level);
    QFETCH(bool, select);
    QFETCH(bool, confirm);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    EventFixture f(level);
    f.addPerson(PersonKind::Injured, "Adams", 5);
    f.addPerson(PersonKind::Injured, "Brown", 6);
    auto list = personsList(f, PersonKind::Injured);
    if (select)
        list->selectLine(0);
    // The answer is queued even when no question will come; it is then never used.
    f.messages.answerNext(confirm ? Messenger::Answer::Ok : Messenger::Answer::Cancel);
    list->deletePerson();
    QCOMPARE(f.messages.lastText(), f.said(message));
    // The confirmation is a question with OK and Cancel, unlike the plain refusal messages.
    if (message.startsWith(" - Delete")) {
        QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
        QCOMPARE(f.messages.shown().back().buttons, Messenger::Buttons::OkCancel);
    }
    QCOMPARE(f.personCount(PersonKind::Injured), deleted ? 1 : 2);
    QCOMPARE(list->lines().size(), deleted ? 1 : 2);
    QCOMPARE(list->lines().last(), QString("J00000006 Brown"));
}

void EventPersonsTest::personViewKeepsHiddenAgeAndNumbers()
{
    EventFixture f;
    f.addPerson(PersonKind::Injured, "Adams", 5);
    f.write("Injured", {{"Age", "34y 2m"}, {"Days_Lost", 4}, {"Of_Total_Shift_Days", 9}},
            Criteria::equals("ID_List", 5));
    auto list = personsList(f, PersonKind::Injured);
    list->selectLine(0);
    // Age has no box on the view, yet editing keeps its stored "34y 2m". Typed "12" is stored as a
    // number, Days_Lost keeps 4, and the cleared shift days are stored as null, not as 0.
    inView<PersonView>(f, [](PersonView &v) {
        QCOMPARE(v.text("Days_Lost"), QString("4"));
        QVERIFY(!v.box("Age")); // never shown
        v.setText("Days_Worked", "12");
        v.setText("Of_Total_Shift_Days", "");
        v.setText("Sex", "Female");
    });
    list->editPerson();
    auto db = f.open(DbFile::Event);
    Recordset rs(*db);
    rs.open("Injured", Criteria::equals("ID_List", 5));
    QCOMPARE(rs.text("Age"), QString("34y 2m"));
    QCOMPARE(rs.value("Days_Worked").toLongLong(), 12);
    QCOMPARE(rs.value("Days_Lost").toLongLong(), 4);
    QVERIFY(rs.isNull("Of_Total_Shift_Days"));
    QCOMPARE(rs.text("Sex"), QString("Female"));
}

void EventPersonsTest::limitReachedPersonsAreEditedAndDeleted()
{
    EventFixture f;
    // Nine-digit counters with ID_List_Full set to the limit text give two lines with the same
    // reference. The test therefore checks that each line reaches its own row, by counter.
    for (const auto &[name, counter] : {std::pair{"First", 100000000}, std::pair{"Second", 100000001}}) {
        f.addPerson(PersonKind::Witness, name, counter);
        f.write("Witness", {{"ID_List_Full", PersonView::limitReached()}}, Criteria::equals("ID_List", counter));
    }
    auto list = personsList(f, PersonKind::Witness);
    QCOMPARE(list->lines(), QStringList({"Limit Reached First", "Limit Reached Second"}));

    // Each line opens its own row, the second one too.
    list->selectLine(1);
    QString opened;
    inView<PersonView>(f, [&](PersonView &v) {
        opened = v.text("Witness_Persons_Name");
        v.setText("Witness_Persons_Name", "Second, edited");
    });
    list->editPerson();
    // Editing the second line shows no message, opens "Second", and writes the new name to counter
    // 100000001.
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(opened, QString("Second"));
    QCOMPARE(f.stored("Witness", "Witness_Persons_Name", Criteria::equals("ID_List", 100000001)),
             QString("Second, edited"));

    list->selectLine(0);
    f.messages.answerNext(Messenger::Answer::Ok);
    list->deletePerson();
    // The confirmation names the person by the limit text and name. Afterwards only the edited
    // second witness remains for the entry.
    QCOMPARE(f.messages.texts(), QStringList{f.said(" - Delete Limit Reached First From the List")});
    QCOMPARE(list->lines(), QStringList{"Limit Reached Second, edited"});
    QCOMPARE(f.personCount(PersonKind::Witness), 1);
    QCOMPARE(f.stored("Witness", "Witness_Persons_Name", Criteria::equals("ID", f.entryId)), QString("Second, edited"));
}

void EventPersonsTest::addAsNewAfterAnotherUsersDeleteGetsItsOwnReference()
{
    EventFixture f;
    f.addPerson(PersonKind::Injured, "Adams", 2);
    auto list = personsList(f, PersonKind::Injured);
    list->selectLine(0);
    f.messages.chooseNext(SaveResolver::addAsNewButton());
    // The row is removed while the view is still open, so saving finds it gone. The queued choice
    // picks the add-as-new button.
    inView<PersonView>(f, [&](PersonView &v) {
        v.setText("Persons_Name", "Adams, typed");
        f.removeRow("Injured"); // another user, meanwhile
    });
    list->editPerson();
    QCOMPARE(f.messages.texts(), QStringList{f.said(" - This injured person was deleted by another user\n\n"
                                                    "Add what you typed as a new entry, or drop it?")});
    // The prefix and the new counter, as for any person added.
    QCOMPARE(f.personCount(PersonKind::Injured), 1);
    // The re-added row gets counter 3, after the deleted row's 2, and the matching reference
    // J00000003, as any added person would.
    QCOMPARE(f.stored("Injured", "ID_List", Criteria::equals("ID", f.entryId)), QString("3"));
    QCOMPARE(f.stored("Injured", "ID_List_Full", Criteria::equals("ID", f.entryId)), QString("J00000003"));
    QCOMPARE(list->lines(), QStringList{"J00000003 Adams, typed"});
    // Opened again, the view finds the new row.
    f.messages.clear();
    inView<PersonView>(f, [](PersonView &v) { QCOMPARE(v.text("Persons_Name"), QString("Adams, typed")); });
    // Reopening the line finds the new row with no missing-entry message.
    list->editLine(0);
    QCOMPARE(f.messages.texts(), QStringList());
}

void EventPersonsTest::daysAreNeverNegative_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("worked") << "Days_Worked";
    QTest::newRow("lost") << "Days_Lost";
    QTest::newRow("shift days") << "Of_Total_Shift_Days";
}

void EventPersonsTest::daysAreNeverNegative()
{
    QFETCH(QString, field);
    EventFixture f;
    f.addPerson(PersonKind::Injured, "Adams", 5);
    auto list = personsList(f, PersonKind::Injured);
    list->selectLine(0);
    QString refusal;
    QString shown;
    inView<PersonView>(f, [&](PersonView &v) {
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto *box = qobject_cast<NumberBox *>(v.box(field));
        QVERIFY(box);
        v.tabs()->setCurrentWidget(box->parentWidget());
        box->setFocus();
        // The minus is refused and only the digit kept, so the box shows "3" and records why it
        // refused.
        QTest::keyClicks(box, "-3");
        refusal = box->refusal();
        shown = box->text();
        // A minus typed before digits already there is refused as well.
        box->setCursorPosition(0);
        QTest::keyClick(box, Qt::Key_Minus);
        QCOMPARE(box->text(), QString("3"));
    });
    list->editPerson();
    QCOMPARE(shown, QString("3"));
    QCOMPARE(refusal, QString("A number of days cannot be negative"));
    // The positive 3 is what reaches the stored row.
    QCOMPARE(f.stored("Injured", field, Criteria::equals("ID_List", 5)), QString("3"));
}

// Each row gives the kind, a date field, one key, and whether the calendar opens. For the injured,
// a letter or Down opens it and Tab does not; for a witness, a digit opens it but Down does not.
void EventPersonsTest::dateBoxKeysOpenTheCalendar_data()
{
    QTest::addColumn<PersonKind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("injured, letter") << PersonKind::Injured << "Date_of_Birth" << int(Qt::Key_A) << true;
    QTest::newRow("injured, down") << PersonKind::Injured << "Doctors_Statement_Date" << int(Qt::Key_Down) << true;
    QTest::newRow("injured, tab moves on") << PersonKind::Injured << "Date_of_Birth" << int(Qt::Key_Tab) << false;
    QTest::newRow("witness, digit") << PersonKind::Witness << "Witness_Date_of_Birth" << int(Qt::Key_5) << true;
    QTest::newRow("witness, down") << PersonKind::Witness << "Witness_Date_of_Birth" << int(Qt::Key_Down) << false;
}

void EventPersonsTest::dateBoxKeysOpenTheCalendar()
{
    QFETCH(PersonKind, kind);
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(bool, opens);
    EventFixture f;
    f.addPerson(kind, "Adams", 5);
    f.write(PersonView::tableName(kind), {{field, "05,Mar,2001"}}, Criteria::equals("ID_List", 5));
    auto list = personsList(f, kind);
    list->selectLine(0);
    QStringList opened;
    inView<PersonView>(f, [&](PersonView &v) {
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Queued from inside the view step, this catches any calendar the key opens. It records
        // the calendar's name and rejects it, so the stored date stays "05,Mar,2001".
        f.dialogs.then([&opened](QDialog &d) {
            opened << d.objectName();
            return int(QDialog::Rejected); // the calendar's Cancel
        });
        QWidget *box = v.box(field);
        v.tabs()->setCurrentWidget(box->parentWidget());
        box->setFocus();
        QTest::keyClick(box, Qt::Key(key));
    });
    list->editPerson();
    // "frmcal" is the calendar's object name; the list is empty when no calendar opened.
    QCOMPARE(opened, opens ? QStringList{"frmcal"} : QStringList());
    QCOMPARE(f.stored(PersonView::tableName(kind), field, Criteria::equals("ID_List", 5)), QString("05,Mar,2001"));
}

QObject *newEventPersonsTest()
{
    // The caller owns the returned object; main.cpp keeps it in a unique_ptr.
    return new EventPersonsTest;
}

#include "tst_eventpersons.moc"
