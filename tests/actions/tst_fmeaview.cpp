// The action-tracking view: the Notes row it edits and the action list it hosts.

#include "actionlist.h"
#include "actionsfixture.h"
#include "activewindow.h"
#include "testclasses.h"
#include "viewlayout.h"
#include "fmeaview.h"

using namespace aldmere;
using namespace aldmere::test;

namespace {

// The Notes-row text fields the close test types into, and the two dates, each stored with a
// sortable companion ending in _.
const QStringList noteFields = {"Notes", "Notes_Detailed", "Conclusion", "Conclusion_By", "Closed_By"};
const QStringList dateFields = {"Conclusion_Date", "Closed_Date"};

// Writes the Notes row of an entry through a handle of its own.
void writeNotes(Database &db, qint64 id, const QHash<QString, QString> &values)
{
    // Any field of the Notes row can be written here, including ones the view does not bind, such
    // as Possible_Cause; a failed update ends the run.
    Recordset notes(db);
    notes.open("Notes", Criteria::equals("ID", id));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        notes.setValue(it.key(), it.value());
    if (!notes.update())
        qFatal("%s", qPrintable(notes.lastError()));
}

QString storedNote(Database &db, qint64 id, const QString &field)
{
    Recordset notes(db);
    notes.open("Notes", Criteria::equals("ID", id));
    return notes.text(field);
}

} // namespace

class FmeaViewTest : public QObject
{
    Q_OBJECT

private slots:
    void loadFillsTheViewAndTheList();
    void closeWritesTheNotesRow();
    void closeKeepsWhatOthersChanged();
    void missingNotesRowStopsTheOpening();
    void peopleButtonsUseTheirOwnKeys_data();
    void peopleButtonsUseTheirOwnKeys();
    void everyControlIsNamed();
    void usesTheWindowsWidth();
    void ctrlEClosesFromATextBox();
};

void FmeaViewTest::loadFillsTheViewAndTheList()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    // Possible_Cause is stored but not bound by the view, so it must not show.
    writeNotes(*f.risk, id,
               {{"Notes", "Key note"},
                {"Conclusion", "Done"},
                {"Closed_Date", "02,Feb,1998"},
                {"Closed_Date_", "1998,02,02"},
                {"Possible_Cause", "not shown here"}});
    const qint64 id1 = ActionsFixture::addAction(*f.risk, id, "Guard");
    FmeaView view(f.session, *f.risk, id, "R000000000001");
    QString missing;
    // load reports through the pointer what it found missing; empty means nothing was.
    QVERIFY(view.load(&missing));
    QCOMPARE(missing, QString());
    QCOMPARE(view.binder().text("Notes"), "Key note");
    QCOMPARE(view.binder().text("Conclusion"), "Done");
    QCOMPARE(view.binder().text("Closed_Date"), "02,Feb,1998");
    QCOMPARE(view.binder().companion("Closed_Date"), "1998,02,02");
    // spec gives nullptr for a field the view does not bind.
    QCOMPARE(view.binder().spec("Possible_Cause"), nullptr);
    // After load, the hosted list shows the entry's actions.
    QCOMPARE(view.actions().references(), QStringList({QString::number(id1)}));
    QCOMPARE(FmeaView::titleFor("R000000000001"), "[ Risk Action Tracking for :- R000000000001 ]");
    QCOMPARE(view.windowTitle(), "Action Tracking");
}

void FmeaViewTest::closeWritesTheNotesRow()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    // Set first so the last check shows that closing leaves unbound fields untouched.
    writeNotes(*f.risk, id, {{"Possible_Cause", "untouched"}});
    FmeaView view(f.session, *f.risk, id, "R000000000001");
    QVERIFY(view.load(nullptr));
    for (const QString &field : noteFields)
        view.binder().setText(field, field + " typed");
    setDate(view.binder(), "Conclusion_Date", QDate(1999, 3, 4));
    setDate(view.binder(), "Closed_Date", QDate(2000, 5, 6));
    // closeView writes the Notes row and accepts the dialog.
    QVERIFY(view.closeView());
    QCOMPARE(view.result(), int(QDialog::Accepted));

    for (const QString &field : noteFields)
        QCOMPARE(storedNote(*f.risk, id, field), field + " typed");
    QCOMPARE(storedNote(*f.risk, id, "Conclusion_Date"), "04,Mar,1999");
    QCOMPARE(storedNote(*f.risk, id, "Conclusion_Date_"), "1999,03,04");
    QCOMPARE(storedNote(*f.risk, id, "Closed_Date_"), "2000,05,06");
    QCOMPARE(storedNote(*f.risk, id, "Possible_Cause"), "untouched");

    // The same field the hazard view reads as "Key Notes", shown on the next opening.
    FmeaView again(f.session, *f.risk, id, "R000000000001");
    QVERIFY(again.load(nullptr));
    QCOMPARE(again.binder().text("Notes"), "Notes typed");
}

void FmeaViewTest::closeKeepsWhatOthersChanged()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    writeNotes(*f.risk, id, {{"Notes", "as loaded"}, {"Conclusion", "first"}, {"Closed_Date_", "1990,01,01"}});
    FmeaView view(f.session, *f.risk, id, "R000000000001");
    QVERIFY(view.load(nullptr));
    // Someone else changes the row while the view is open; closing writes what
    // this user changed and leaves the other user's changes alone.
    auto other = f.open(DbFile::Risk);
    // Notes and Closed_Date_ were loaded into the view and are now changed elsewhere; only
    // Conclusion is changed in the view.
    writeNotes(*other, id, {{"Notes", "changed elsewhere"}, {"Closed_Date_", "2020,01,01"}, {"Benefit", "5"}});
    view.binder().setText("Conclusion", "mine");
    QVERIFY(view.closeView());
    QCOMPARE(storedNote(*f.risk, id, "Conclusion"), "mine");
    // Loaded fields the view did not change keep the other handle's values, and so does Benefit,
    // so closing writes only what this view changed.
    QCOMPARE(storedNote(*f.risk, id, "Notes"), "changed elsewhere");
    QCOMPARE(storedNote(*f.risk, id, "Closed_Date_"), "2020,01,01");
    QCOMPARE(storedNote(*f.risk, id, "Benefit"), "5");
}

void FmeaViewTest::missingNotesRowStopsTheOpening()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    ActionsFixture::addAction(*f.risk, id, "Guard");
    // With no Notes row left, load must fail.
    QVERIFY(f.risk->exec("DELETE FROM Notes"));
    FmeaView view(f.session, *f.risk, id, "R000000000001");
    QString missing;
    QVERIFY(!view.load(&missing));
    QCOMPARE(missing, " - Risk 'Notes' Database Relation Missing");
    // The list stays empty after a failed load, though the entry has an action.
    QCOMPARE(view.actions().rowCount(), 0);
    // Closing after a failed load still succeeds and does not create a Notes row.
    QVERIFY(view.closeView());
    QCOMPARE(f.risk->count("Notes").value_or(-1), 0);
}

void FmeaViewTest::peopleButtonsUseTheirOwnKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("conclusion by") << "Conclusion_By";
    QTest::newRow("closed by") << "Closed_By";
}

void FmeaViewTest::peopleButtonsUseTheirOwnKeys()
{
    QFETCH(QString, field);
    ActionsFixture f;
    FmeaView view(f.session, *f.risk, f.entryId(Section::Risk), "R000000000001");
    QVERIFY(view.load(nullptr));
    int writeBacks = 0;
    view.setBeforePeopleList([&] {
        ++writeBacks;
        return true;
    });
    view.pickFor(field);
    QCOMPARE(writeBacks, 1);
    QCOMPARE(f.dialogs.opened(), 1);
    // Each people button has its own key, FMEA.field; the write-back runs once, and then the one
    // list opens.
    QCOMPARE(f.session.listCallerKey, "FMEA." + field);
}

void FmeaViewTest::everyControlIsNamed()
{
    ActionsFixture f;
    FmeaView view(f.session, *f.risk, f.entryId(Section::Risk), "R000000000001");
    QCOMPARE(view.objectName(), "FMEA");
    QCOMPARE(unnamedControls(view), QStringList());
    // The accessible name is the field's label, brackets included.
    QCOMPARE(view.binder().widget("Notes_Detailed")->accessibleName(), "Notes (Detailed)");
}

void FmeaViewTest::usesTheWindowsWidth()
{
    ActionsFixture f;
    FmeaView view(f.session, *f.risk, f.entryId(Section::Risk), "R000000000001");
    QVERIFY(view.load(nullptr));
    QVERIFY(fitsSmallScreen(view));
    QCOMPARE(narrowMultiLineBoxes(view), QStringList());
    // The action list grows with the window too.
    QVERIFY(view.actions().width() * 2 > view.width());
}

void FmeaViewTest::ctrlEClosesFromATextBox()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    FmeaView view(f.session, *f.risk, id, "R000000000001");
    QVERIFY(view.load(nullptr));
    // Focus must reach the Notes box so that the keystrokes go to it and Ctrl+E is pressed from
    // inside a text box.
    QVERIFY(focusInActiveWindow(view.binder().widget("Notes")));
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    // Ctrl+E hides the view, isOpenOnRows becomes false, and the typed text is stored, so the
    // write happens as part of closing.
    QVERIFY(!view.isVisible());
    QVERIFY(!view.isOpenOnRows());
    QCOMPARE(storedNote(*f.risk, id, "Notes"), "typed");
}

ALDMERE_TEST_CLASS(FmeaViewTest);

#include "tst_fmeaview.moc"
