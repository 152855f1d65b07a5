// The competence assessment: totals that follow the typed scores, the Scores
// menu, the totals boxes that pass the focus on, stored totals shown as
// stored, the installation's own criterion and what closing writes.

#include "competenceview.h"
#include "humanfixture.h"
#include "limitedtextedit.h"
#include "numberbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>

using namespace aldmere;
using namespace aldmere::test;

namespace {

using Scores = QList<QPair<QString, QString>>; // field, keys typed

// Reads the text the number box for `field` displays, so totals are compared as the user sees
// them, including empty for a group that was never added up.
QString shown(const CompetenceView &v, const QString &field)
{
    return v.numberBox(field)->text();
}

// Shows the view and makes it the active window, so that keys reach it as typed.
bool activate(QWidget &view)
{
    // qWaitForWindowActive gives false if the window never becomes active within Qt's default
    // wait; callers QVERIFY it because focus-driven keys such as menu shortcuts and Tab would
    // otherwise reach no widget.
    view.show();
    view.activateWindow();
    return QTest::qWaitForWindowActive(&view);
}

} // namespace

// Each slot builds a fresh HumanFixture, queues a scripted step that acts inside the
// CompetenceView and then closes it, opens the view through openCompetence, and checks both what
// the step saw and what the Assess row holds afterwards.
class CompetenceTest : public QObject
{
    Q_OBJECT

private slots:
    void totalsFollowTypedScores_data();
    void totalsFollowTypedScores();
    void scoresMenuFillsEveryPossibleScore_data();
    void scoresMenuFillsEveryPossibleScore();
    void totalsBoxesPassTheFocusOn_data();
    void totalsBoxesPassTheFocusOn();
    void storedTotalsShownUntilAScoreOfTheGroupIsTyped();
    void ownCriterionIsNamedByTheUserRow_data();
    void ownCriterionIsNamedByTheUserRow();
    void closingWritesScoresTextsAndResult();
    void awardedScoreNeverAbovePossible();
    void closingRefusesAPossibleLoweredBelowTheAward();
};

void CompetenceTest::totalsFollowTypedScores_data()
{
    QTest::addColumn<Scores>("scores");
    QTest::addColumn<QStringList>("totals"); // Leadership, Communication, Personal, final: awarded/possible each
    // Leadership: 3 + 4 = 7 awarded over 5 + 5 = 10 possible; no other group is typed in, so their
    // totals stay empty and the final totals equal Leadership's 7/10.
    QTest::newRow("two leadership rows") << Scores{{"Knowledge", "3"},
                                                   {"Knowledge_Possible", "5"},
                                                   {"Supervisory", "4"},
                                                   {"Supervisory_Possible", "5"}}
                                         << QStringList{"7", "10", "", "", "", "", "7", "10"};
    // Relationship_Employees gives Communication 2/9; Systems_Procedures 6 plus Other1 1 gives
    // Personal 7 over Systems_Proceduresl_Possible's 10, Other1 adding nothing possible; final is
    // 2 + 7 = 9 over 9 + 10 = 19, with Leadership untouched and empty.
    QTest::newRow("irregular fields and own criterion") << Scores{{"Relationship_Employees", "2"},
                                                                  {"Relationship_Employees_possible", "9"},
                                                                  {"Systems_Procedures", "6"},
                                                                  {"Systems_Proceduresl_Possible", "10"},
                                                                  {"Other1", "1"}}
                                                        << QStringList{"", "", "2", "9", "7", "10", "9", "19"};
    // Typing then erasing Control still touches the Leadership group, so its totals and the final
    // ones become 0 rather than staying empty.
    QTest::newRow("a score typed then taken back")
        << Scores{{"Control", "8"}, {"Control", "\b"}} << QStringList{"0", "0", "", "", "", "", "0", "0"};
}

void CompetenceTest::totalsFollowTypedScores()
{
    QFETCH(Scores, scores);
    QFETCH(QStringList, totals);
    HumanFixture f;
    QStringList seen;
    const QStringList totalFields{
        "Leadership_Total", "Leadership_Possible", "Communication_Total", "Communication_Possible",
        "Personal_Total",   "Personal_Possible",   "Final_Total",         "Final_Possible"};
    // The step runs while openCompetence has the view open; thenClose closes it afterwards, so the
    // row checked below holds what closing wrote.
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        for (const auto &[field, keys] : scores) {
            // An entry of "\b" stands for one Backspace press rather than text to type.
            if (keys == "\b")
                QTest::keyClick(v.numberBox(field), Qt::Key_Backspace);
            else
                QTest::keyClicks(v.numberBox(field), keys);
        }
        for (const QString &t : totalFields)
            seen << shown(v, t);
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    QCOMPARE(seen, totals);
    // The stored row must read as the shown text, so an untouched group's totals are stored empty
    // or null rather than as 0.
    for (int i = 0; i < totalFields.size(); ++i)
        QCOMPARE(f.storedText("Assess", totalFields.at(i)), totals.at(i));
}

void CompetenceTest::scoresMenuFillsEveryPossibleScore_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("finalPossible");
    // Ctrl+F, Ctrl+T and Ctrl+H fill every possible score with 5, 10 or 100; with 27 criteria the
    // final possible is 27 × 5 = 135, 27 × 10 = 270 and 27 × 100 = 2700.
    QTest::newRow("five") << int(Qt::Key_F) << 5 << "135";
    QTest::newRow("ten") << int(Qt::Key_T) << 10 << "270";
    QTest::newRow("a hundred") << int(Qt::Key_H) << 100 << "2700";
}

void CompetenceTest::scoresMenuFillsEveryPossibleScore()
{
    QFETCH(int, key);
    QFETCH(int, score);
    QFETCH(QString, finalPossible);
    HumanFixture f;
    // Knowledge_Possible 7 is overwritten by the menu; Knowledge 4 counts in Leadership and
    // Attitude 2 in Personal, giving totals of 4 and 2 and a final of 6 whatever score is chosen.
    f.write("Assess", {{"Knowledge", 4}, {"Knowledge_Possible", 7}, {"Attitude", 2}});
    QStringList possibles;
    QStringList totals;
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        QVERIFY(activate(v));
        v.numberBox("Knowledge")->setFocus();
        // The shortcut goes to whatever holds focus, so the view must be active and a score box
        // focused for the Scores menu to receive it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        for (const QString &s : CompetenceView::scoreFields())
            possibles << shown(v, CompetenceView::possibleField(s));
        for (const char *t :
             {"Leadership_Total", "Leadership_Possible", "Personal_Total", "Final_Total", "Final_Possible"})
            totals << shown(v, t);
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    // scoreFields lists 27 criteria and each of their possible boxes must show the chosen score.
    QCOMPARE(possibles, QStringList(27, QString::number(score)));
    // Leadership has nine criteria, so its possible is 9 × score, e.g. 45 for Ctrl+F.
    QCOMPARE(totals, QStringList({"4", QString::number(9 * score), "2", "6", finalPossible}));
    // The irregularly named possible field is written too, under its stored name.
    QCOMPARE(f.storedText("Assess", "Systems_Proceduresl_Possible"), QString::number(score));
    QCOMPARE(f.storedText("Assess", "Final_Possible"), finalPossible);
}

void CompetenceTest::totalsBoxesPassTheFocusOn_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Each row starts in the last Notes box of a tab; Tab must skip that tab's totals boxes and
    // land on the named field.
    QTest::newRow("leadership") << 0 << "Control_Notes"
                                << "Knowledge";
    QTest::newRow("communication") << 1 << "Communications_Technological_Notes"
                                   << "Relationship_Management";
    QTest::newRow("personal") << 2 << "Other1_Notes"
                              << "Conduct";
    QTest::newRow("final totals") << 3 << "Notes"
                                  << "Company_Aims_Current";
}

void CompetenceTest::totalsBoxesPassTheFocusOn()
{
    QFETCH(int, tab);
    QFETCH(QString, from);
    QFETCH(QString, to);
    HumanFixture f;
    QString landed;
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        QVERIFY(activate(v));
        v.tabs()->setCurrentIndex(tab);
        v.box(from)->setFocus();
        QTest::keyClick(v.box(from), Qt::Key_Tab);
        // The focused widget's object name records where Tab went; an empty name means nothing
        // held focus.
        landed = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    QCOMPARE(landed, to);
}

void CompetenceTest::storedTotalsShownUntilAScoreOfTheGroupIsTyped()
{
    HumanFixture f;
    // Stored totals 40/50 and 99/100 do not match Knowledge 3/5, so the checks can tell stored
    // totals from recalculated ones.
    f.write("Assess", {{"Knowledge", 3},
                       {"Knowledge_Possible", 5},
                       {"Leadership_Total", 40},
                       {"Leadership_Possible", 50},
                       {"Final_Total", 99},
                       {"Final_Possible", 100}});
    QStringList opened, afterOtherGroup, afterOwnGroup;
    auto leadership = [](const CompetenceView &v) {
        return QStringList{shown(v, "Leadership_Total"), shown(v, "Leadership_Possible"), shown(v, "Final_Total"),
                           shown(v, "Final_Possible")};
    };
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        opened = leadership(v);
        QTest::keyClicks(v.numberBox("Conduct"), "2");
        afterOtherGroup = leadership(v);
        QTest::keyClicks(v.numberBox("Supervisory"), "1");
        afterOwnGroup = leadership(v);
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    // On opening, the stored totals appear as stored, not recalculated from the scores.
    QCOMPARE(opened, QStringList({"40", "50", "99", "100"}));
    // The final totals add the group totals as shown, the stale Leadership ones included.
    QCOMPARE(afterOtherGroup, QStringList({"40", "50", "42", "50"}));
    // Typing Supervisory 1 recalculates Leadership from its scores: 3 + 1 = 4 over 5; the final
    // becomes 4 + Conduct's 2 = 6 over 5.
    QCOMPARE(afterOwnGroup, QStringList({"4", "5", "6", "5"}));
}

void CompetenceTest::ownCriterionIsNamedByTheUserRow_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("named") << "First Aid Cover";
    // An empty stored name is kept empty, so the Other1 box's accessible name becomes just " -
    // Awarded".
    QTest::newRow("empty") << "";
}

void CompetenceTest::ownCriterionIsNamedByTheUserRow()
{
    QFETCH(QString, stored);
    HumanFixture f;
    // Set before the first opening and changed before the second: read on every opening.
    f.write("User", {{"Human_Assess_1", "Old name"}}, DbFile::User);
    QString first, second;
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) { first = v.ownCriterion(); }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    f.write("User", {{"Human_Assess_1", stored}}, DbFile::User);
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        second = v.ownCriterion();
        // The Other1 box's accessible name is built from the same User row text followed by " -
        // Awarded".
        QCOMPARE(v.box("Other1")->accessibleName(), stored + " - Awarded");
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    QCOMPARE(first, QString("Old name"));
    QCOMPARE(second, stored);
}

void CompetenceTest::closingWritesScoresTextsAndResult()
{
    HumanFixture f;
    // The stored Passed_Failed value is what the result box shows on opening.
    f.write("Assess", {{"Passed_Failed", "Pass"}, {"Knowledge", 2}});
    QString result;
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        result = v.resultBox()->currentText();
        // The box offers Pass then Fail, yet its line edit takes free text: Deferred is written
        // although it is not in the list.
        QCOMPARE(v.resultBox()->itemText(0), QString("Pass"));
        QCOMPARE(v.resultBox()->itemText(1), QString("Fail"));
        v.resultBox()->lineEdit()->selectAll();
        QTest::keyClicks(v.resultBox()->lineEdit(), "Deferred");
        v.setText("Health_Safety_Performance", "Fire warden");
        v.setText("Employees_Comments", "Agreed");
        // Emptied: stays empty rather than becoming nought.
        v.numberBox("Knowledge")->selectAll();
        QTest::keyClick(v.numberBox("Knowledge"), Qt::Key_Backspace);
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    QCOMPARE(result, QString("Pass"));
    QCOMPARE(f.storedText("Assess", "Passed_Failed"), QString("Deferred"));
    QCOMPARE(f.storedText("Assess", "Health_Safety_Performance"), QString("Fire warden"));
    QCOMPARE(f.storedText("Assess", "Employees_Comments"), QString("Agreed"));
    QVERIFY(f.stored("Assess", "Knowledge").isNull());
    // Emptying Knowledge still touches the Leadership group, so its total is written as 0 while
    // the emptied score itself stays null.
    QCOMPARE(f.storedText("Assess", "Leadership_Total"), QString("0"));
}

void CompetenceTest::awardedScoreNeverAbovePossible()
{
    HumanFixture f;
    QString refusal;
    QStringList seen;
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        QTest::keyClicks(v.numberBox("Knowledge_Possible"), "5");
        // With a possible of 5 the first key gives 4; the second would make 43, so it is refused,
        // the box keeps 4 and the reason is kept on the box instead of shown.
        QTest::keyClicks(v.numberBox("Knowledge"), "43");
        refusal = v.numberBox("Knowledge")->refusal();
        // Without a possible score there is no limit yet.
        QTest::keyClicks(v.numberBox("Supervisory"), "12");
        for (const char *field : {"Knowledge", "Supervisory", "Leadership_Total", "Leadership_Possible"})
            seen << shown(v, field);
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    QCOMPARE(refusal, QString("The score awarded cannot be more than the possible score (5)"));
    // Leadership: 4 + 12 = 16 awarded over 5 possible, since Supervisory has no possible score; a
    // group total may exceed its possible.
    QCOMPARE(seen, QStringList({"4", "12", "16", "5"}));
    QCOMPARE(f.storedText("Assess", "Knowledge"), QString("4"));
    // A refused key raises no message box.
    QCOMPARE(f.messages.texts(), QStringList());
}

void CompetenceTest::closingRefusesAPossibleLoweredBelowTheAward()
{
    HumanFixture f;
    // Knowledge 8 of 10 is valid on opening; only lowering the possible to 5 makes it invalid at
    // closing.
    f.write("Assess", {{"Knowledge", 8}, {"Knowledge_Possible", 10}});
    bool closedAtFirst = true;
    QWidget *focused = nullptr;
    f.dialogs.then(thenClose<CompetenceView>([&](CompetenceView &v) {
        QVERIFY(activate(v));
        v.tabs()->setCurrentIndex(2);
        // The Scores menu lowers every possible score to five.
        v.numberBox("Conduct")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        // closeView gives false, shows the refusal with the criterion's label and moves the focus
        // to the offending box.
        closedAtFirst = v.closeView();
        focused = QApplication::focusWidget();
        NumberBox *knowledge = v.numberBox("Knowledge");
        knowledge->selectAll();
        // Typing 5 over the selection brings the award to the limit, so thenClose's own closeView
        // then succeeds and writes 5 of 5.
        QTest::keyClicks(knowledge, "5");
    }));
    QVERIFY(f.views->openCompetence(f.entryId, {}));
    QVERIFY(!closedAtFirst);
    // Exactly one message, naming the limit of 5 and the Knowledge criterion's label.
    QCOMPARE(f.messages.texts(),
             QStringList{f.said(" - The score awarded cannot be more than the possible score (5) - Knowledge "
                                "(Technical, Products, Service)")});
    QVERIFY(focused);
    QCOMPARE(focused->objectName(), QString("Knowledge"));
    QCOMPARE(f.storedText("Assess", "Knowledge"), QString("5"));
    QCOMPARE(f.storedText("Assess", "Knowledge_Possible"), QString("5"));
}

// Called from main, which owns and runs the returned object.
QObject *newCompetenceTest()
{
    return new CompetenceTest;
}

#include "tst_competence.moc"
