// The investigation view: the loss matrix and when its marks are written, the
// money unit, the chemical groups, and the Event actions on Event.MDB.

#include "actioneditor.h"
#include "actionlist.h"
#include "conventions.h"
#include "datebox.h"
#include "eventfixture.h"
#include "lossmatrix.h"
#include "viewchecks.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

bool inInvestigation(EventFixture &f, std::function<void(InvestigationView &)> step)
{
    // The step is handed to inView before openInvestigation is called, and the opening's own
    // result is returned, so each caller wraps the whole call in QVERIFY and a failed opening
    // fails the test.
    inView<InvestigationView>(f, std::move(step));
    return f.views->openInvestigation(f.entryId, f.reference);
}

// Writes the money unit into Event_User1 of the User table in the user database file; a QVariant()
// argument writes a null, which the money unit test uses to check that the unit is read again at
// each opening.
void setUnit(EventFixture &f, const QVariant &unit)
{
    auto db = f.open(DbFile::User);
    Recordset rs(*db);
    rs.open("User");
    rs.setValue("Event_User1", unit);
    // A failed update stops the whole run with the recordset's error, since every later check
    // would rest on the unit not being stored.
    if (!rs.update())
        qFatal("%s", qPrintable(rs.lastError()));
}

// Fills the fields an action cannot be saved without, and saves.
int saveNewAction(ActionEditor &editor, const QString &title)
{
    editor.setText("Action_By", "Mr A Smith 000000000001");
    editor.setText("Action_Title", title);
    editor.setText("Action_Required", "Guard the press");
    // Both required dates get the same day; DatePair supplies the display text and the sortable
    // form that the DateBox needs together.
    for (const char *f : {"Action_By_Date", "Action_Raised_Date"}) {
        const DatePair pair = DatePair::fromDate(QDate(1997, 1, 5));
        qobject_cast<DateBox *>(editor.box(f))->setPair(pair.display, pair.sortable);
    }
    editor.save();
    // Returns the editor's result, which the dialogs.then handlers pass back as their own return
    // value.
    return editor.result();
}

qint64 actionCount(Database &db, qint64 id)
{
    // A count that has no value comes back as -1, so it can never equal a real count of zero or
    // more in the comparisons.
    return db.count("Action", Criteria::equals("ID", id)).value_or(-1);
}

} // namespace

class InvestigationTest : public QObject
{
    Q_OBJECT

private slots:
    void marksWrittenOnlyWhenTheMatrixWasVisited_data();
    void marksWrittenOnlyWhenTheMatrixWasVisited();
    void markBoxTakesOneCharacterAsTyped();
    void moneyUnitReadAtEachOpening();
    void chemicalGroups_data();
    void chemicalGroups();
    void eventActionsGoToTheEventFile();
    void missingInvestRowOpensNothing();
};

void InvestigationTest::marksWrittenOnlyWhenTheMatrixWasVisited_data()
{
    // Three ways of reaching the loss tab: never, by a mouse click on its tab, or by an arrow key
    // on the focused tab bar.
    QTest::addColumn<QString>("visit");
    QTest::newRow("never") << "never";
    QTest::newRow("tab clicked") << "click";
    QTest::newRow("by the keyboard") << "keys";
}

void InvestigationTest::marksWrittenOnlyWhenTheMatrixWasVisited()
{
    QFETCH(QString, visit);
    EventFixture f;
    f.write("Invest", {{"Illness_01", "P"}, {"Conclusion", "Old"}});
    const bool visited = visit != "never";
    QVERIFY(inInvestigation(f, [&](InvestigationView &v) {
        // Before any visit, the box already shows the stored mark P.
        QCOMPARE(v.lossMatrix().box(1, 0)->text(), QString("P"));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QTabBar *bar = v.tabs()->tabBar();
        if (visit == "click") {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(InvestigationView::lossTab).center());
        } else if (visit == "keys") {
            bar->setFocus();
            // With the tab bar focused, the Right arrow moves to the next tab, which counts as a
            // visit just as a click does.
            QTest::keyClick(bar, Qt::Key_Right);
        }
        QCOMPARE(v.lossMatrixVisited(), visited);
        // Back on Details: the visit still counts.
        v.tabs()->setCurrentIndex(0);
        v.setText("Illness_01", "a");
        v.setText("Service_Client_06", "x");
        v.setText("Conclusion", "New");
    }));
    // The Illness_01 mark is written only after a visit, while Conclusion, on the Details tab, is
    // written in every row.
    QCOMPARE(f.stored("Invest", "Illness_01"), visited ? QString("a") : QString("P"));
    // An unvisited Service_Client_06 stays empty: the typed x is dropped, not saved.
    QCOMPARE(f.stored("Invest", "Service_Client_06"), visited ? QString("x") : QString());
    QCOMPARE(f.stored("Invest", "Conclusion"), QString("New"));

    // The flag is cleared on closing: the next opening writes no mark unvisited.
    QVERIFY(inInvestigation(f, [](InvestigationView &v) {
        QVERIFY(!v.lossMatrixVisited());
        QCOMPARE(v.tabs()->currentIndex(), 0);
        v.setText("Illness_01", "z");
    }));
    // The z typed in the second opening is dropped, so the field keeps whatever the first opening
    // left: a after a visit, P otherwise.
    QCOMPARE(f.stored("Invest", "Illness_01"), visited ? QString("a") : QString("P"));
}

void InvestigationTest::markBoxTakesOneCharacterAsTyped()
{
    EventFixture f;
    QVERIFY(inInvestigation(f, [](InvestigationView &v) {
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Making the loss tab current is what lets these typed marks be written on closing.
        v.tabs()->setCurrentIndex(InvestigationView::lossTab);
        QLineEdit *box = v.lossMatrix().box(4, 7);
        box->setFocus();
        // Typing pq into a one-character box keeps only p, which is then stored in
        // Material_Damage_04.
        QTest::keyClicks(box, "pq");
        QLineEdit *other = v.lossMatrix().box(6, 12);
        other->setFocus();
        // A symbol is kept exactly as typed, so # reaches Service_Client_06.
        QTest::keyClicks(other, "#");
    }));
    QCOMPARE(f.stored("Invest", "Material_Damage_04"), QString("p"));
    QCOMPARE(f.stored("Invest", "Service_Client_06"), QString("#"));
}

void InvestigationTest::moneyUnitReadAtEachOpening()
{
    EventFixture f;
    setUnit(f, "GBP");
    QString shown;
    QString read;
    QStringList hiding;
    QVERIFY(inInvestigation(f, [&](InvestigationView &v) {
        shown = v.lossMatrix().moneyUnit();
        read = v.lossMatrix().moneyUnitLabel()->accessibleName();
        // The list of labels that hide their text must come back empty.
        hiding = labelsHidingTheirText(v);
    }));
    QCOMPARE(shown, QString("GBP"));
    // A screen reader reads the name: it carries the unit.
    QCOMPARE(read, QString("All Money Values in GBP"));
    QCOMPARE(hiding, QStringList());
    // With the unit set to null, the next opening shows an empty unit rather than the GBP read at
    // the earlier opening.
    setUnit(f, QVariant());
    QVERIFY(inInvestigation(f, [&](InvestigationView &v) { shown = v.lossMatrix().moneyUnit(); }));
    QCOMPARE(shown, QString());
}

void InvestigationTest::chemicalGroups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("text");
    // Each expected text starts with a space and keeps a blank line between the group's title and
    // its description.
    QTest::newRow("1") << 1 << " Ann - Group 1 Chemicals\n\n Water Soluble chemicals with high toxicity / reactivity";
    QTest::newRow("2") << 2 << " Ann - Group 2 Chemicals\n\n Oil Soluble chemicals";
    QTest::newRow("3") << 3 << " Ann - Group 3 Chemicals\n\n Water Soluble chemicals with low toxicity / reactivity";
}

void InvestigationTest::chemicalGroups()
{
    QFETCH(int, group);
    QFETCH(QString, text);
    EventFixture f;
    QVERIFY(inInvestigation(f, [&](InvestigationView &v) {
        // Each group button is captioned with its own number.
        QCOMPARE(v.lossMatrix().groupButton(group)->text(), QString::number(group));
        v.lossMatrix().groupButton(group)->click();
    }));
    // One click gives exactly one message, shown as a question with only an Ok button.
    QCOMPARE(f.messages.shown().size(), size_t(1));
    QCOMPARE(f.messages.lastText(), text);
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
    QCOMPARE(f.messages.shown().back().buttons, Messenger::Buttons::Ok);
    QCOMPARE(f.messages.shown().back().title, QString("Aldmere Manager"));
}

void InvestigationTest::eventActionsGoToTheEventFile()
{
    EventFixture f;
    auto risk = f.open(DbFile::Risk);
    Recordset riskEntries(*risk);
    openEntries(riskEntries, Section::Risk);
    // The first entry of the Risk section, whose action count is taken before anything is added.
    const qint64 riskId = riskEntries.value("ID").toLongLong();
    const qint64 riskActions = actionCount(*risk, riskId);
    // The Risk list first, in the same run.
    ActionList riskList(f.session);
    riskList.setEntry(*risk, riskId);
    // The handler gets the next dialog as a QDialog and casts it to ActionEditor, so newAction
    // must open an action editor.
    f.dialogs.then([](QDialog &d) { return saveNewAction(static_cast<ActionEditor &>(d), "Risk action"); });
    riskList.newAction();
    QCOMPARE(actionCount(*risk, riskId), riskActions + 1);

    const qint64 eventActions = actionCount(*f.eventDb, f.entryId);
    QStringList listed;
    QVERIFY(inInvestigation(f, [&](InvestigationView &v) {
        f.dialogs.then([](QDialog &d) { return saveNewAction(static_cast<ActionEditor &>(d), "Event action"); });
        v.actions().newAction();
        // Column 3 of each row holds the action's title, which the checks below look for.
        for (int i = 0; i < v.actions().rowCount(); ++i)
            listed << v.actions().row(i).at(3);
    }));
    QVERIFY(listed.contains("Event action"));
    QVERIFY(!listed.contains("Risk action"));
    QCOMPARE(actionCount(*f.eventDb, f.entryId), eventActions + 1);
    // Adding the Event action leaves the Risk count where the Risk list left it.
    QCOMPARE(actionCount(*risk, riskId), riskActions + 1);
}

void InvestigationTest::missingInvestRowOpensNothing()
{
    EventFixture f;
    f.removeRow("Invest");
    // With no Invest row, the opening returns false, opens no dialog, and reports the missing
    // relation through the fixture's message text.
    QVERIFY(!f.views->openInvestigation(f.entryId, f.reference));
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(f.messages.lastText(), f.said(" - Event 'Investigation' Database Relation Missing"));
}

QObject *newInvestigationTest()
{
    return new InvestigationTest;
}

#include "tst_investigation.moc"
