// Saves of the main window on a data directory shared with another user (a
// second handle on the same file): an entry deleted or changed under the
// user, a save that keeps failing while the window closes.

#include "pickbox.h"
#include "saveresolver.h"
#include "shellfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using namespace aldmere;

namespace {

void type(SectionPanel &panel, const QString &field, const QString &text)
{
    QWidget *w = panel.box(field);
    if (auto *p = qobject_cast<PickBox *>(w))
        w = p->edit();
    auto *edit = qobject_cast<QLineEdit *>(w);
    QVERIFY2(edit, qPrintable(field));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The other user changes or deletes a Risk entry by its reference.
void otherUser(test::ShellFixture &f, const QString &reference, const QString &field, const QString &value)
{
    auto db = f.open(DbFile::Risk);
    Recordset rs(*db);
    QVERIFY(rs.open("Detail", Criteria::equals("Risk_Reference", reference)));
    QVERIFY(rs.hasCurrent());
    if (field.isEmpty())
        QVERIFY(rs.deleteCurrent());
    else
        QVERIFY(rs.setValue(field, value) && rs.update());
}

QString stored(test::ShellFixture &f, const QString &reference, const QString &field)
{
    return f.stored(DbFile::Risk, "Detail", field, reference, "Risk_Reference");
}

} // namespace

class SharedSavesTest : public QObject
{
    Q_OBJECT

private slots:
    void entryDeletedUnderTheUser_data();
    void entryDeletedUnderTheUser();
    void fieldChangedByBoth_data();
    void fieldChangedByBoth();
    void differentFieldsChangedSaveWithoutAsking();
    void closingWhileASaveFailsAsksOnce_data();
    void closingWhileASaveFailsAsksOnce();
};

void SharedSavesTest::entryDeletedUnderTheUser_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addRow("add as new") << SaveResolver::addAsNewButton();
    QTest::addRow("drop") << SaveResolver::dropButton();
}

void SharedSavesTest::entryDeletedUnderTheUser()
{
    QFETCH(QString, choice);
    test::ShellFixture f;
    f.window->switchSection(Section::Risk);
    f.window->addEntry(); // R000000000002, current
    type(f.panel(Section::Risk), "Risk_Description", "Typed");
    otherUser(f, "R000000000002", {}, {});

    f.messages.chooseNext(choice);
    f.window->previousEntry();
    QCOMPARE(f.messages.texts().first(), " Ann - This entry was deleted by another user\n\n"
                                         "Add what you typed as a new entry, or drop it?");
    QCOMPARE(f.messages.shown().front().choices, QStringList({"Add as New Entry", "Drop My Changes"}));
    auto db = f.open(DbFile::Risk);
    if (choice == SaveResolver::addAsNewButton()) {
        // A new entry with its detail rows and its own reference, holding what was typed.
        QCOMPARE(stored(f, "R000000000003", "Risk_Description"), "Typed");
        for (const char *table : {"Hazard", "Risk_Tbl", "Notes"})
            QCOMPARE(*db->count(table, Criteria::equals("ID", 3)), 1);
    } else {
        QCOMPARE(*db->count("Detail"), 1);
    }
    // The program moves on: the step was made (dropped, the set went on to the
    // entry after the gone one, the last, so the step back found no other) and
    // the next save asks nothing.
    QCOMPARE(f.messages.texts().size(), choice == SaveResolver::dropButton() ? 2 : 1);
    QCOMPARE(f.shown(Section::Risk, "Risk_Reference"), "R000000000001");
    f.messages.clear();
    f.window->switchSection(Section::Event);
    QCOMPARE(f.messages.texts(), QStringList());
}

void SharedSavesTest::fieldChangedByBoth_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("clipboard");
    QTest::addRow("keep mine") << SaveResolver::keepMineButton() << "Mine" << "";
    QTest::addRow("take theirs") << SaveResolver::takeTheirsButton() << "Theirs" << "";
    QTest::addRow("copy mine, take theirs") << SaveResolver::copyMineButton() << "Theirs"
                                            << "Risk Description / Study Review: Mine\n";
}

void SharedSavesTest::fieldChangedByBoth()
{
    QFETCH(QString, choice);
    QFETCH(QString, stored);
    QFETCH(QString, clipboard);
    test::ShellFixture f;
    QGuiApplication::clipboard()->clear();
    f.window->switchSection(Section::Risk);
    type(f.panel(Section::Risk), "Risk_Description", "Mine");
    type(f.panel(Section::Risk), "Location_Area", "Yard"); // not in conflict: saved whatever is chosen
    otherUser(f, "R000000000001", "Risk_Description", "Theirs");

    f.messages.chooseNext(choice);
    f.window->switchSection(Section::Event);
    QCOMPARE(f.messages.texts(), QStringList{" Ann - Another user changed the Risk entry while you were editing it:\n"
                                             "\nRisk Description / Study Review\n    yours: \"Mine\"\n    theirs: \"Theirs\""});
    // The first is the default: Enter never overwrites the other user's text.
    QCOMPARE(f.messages.shown().back().choices, QStringList({"Take Theirs", "Copy Mine and Take Theirs", "Keep Mine"}));
    QCOMPARE(f.window->currentSection(), Section::Event); // the switch went on
    QCOMPARE(::stored(f, "R000000000001", "Risk_Description"), stored);
    QCOMPARE(::stored(f, "R000000000001", "Location_Area"), "Yard");
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), stored);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void SharedSavesTest::differentFieldsChangedSaveWithoutAsking()
{
    test::ShellFixture f;
    f.window->switchSection(Section::Risk);
    type(f.panel(Section::Risk), "Risk_Description", "Mine");
    otherUser(f, "R000000000001", "Location_Area", "Theirs");
    f.window->switchSection(Section::Event);
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(stored(f, "R000000000001", "Risk_Description"), "Mine");
    QCOMPARE(stored(f, "R000000000001", "Location_Area"), "Theirs");
    // The panel shows their change, so the next save cannot put the old value back.
    QCOMPARE(f.shown(Section::Risk, "Location_Area"), "Theirs");
    f.window->switchSection(Section::Risk);
    f.window->switchSection(Section::Event);
    QCOMPARE(stored(f, "R000000000001", "Location_Area"), "Theirs");
}

void SharedSavesTest::closingWhileASaveFailsAsksOnce_data()
{
    QTest::addColumn<bool>("closeAnyway");
    QTest::addRow("stay open") << false;
    QTest::addRow("close without saving") << true;
}

void SharedSavesTest::closingWhileASaveFailsAsksOnce()
{
    QFETCH(bool, closeAnyway);
    test::ShellFixture f;
    for (Section s : {Section::Human, Section::Risk, Section::COSHH, Section::Event})
        QVERIFY(f.controller(s).database().setBusyTimeout(50));
    f.window->switchSection(Section::Risk);
    type(f.panel(Section::Risk), "Risk_Description", "Typed while locked");
    auto other = f.open(DbFile::Risk);
    QVERIFY(other->exec("BEGIN EXCLUSIVE"));

    f.messages.chooseNext(SaveResolver::cancelButton());
    f.messages.answerNext(closeAnyway ? Messenger::Answer::Yes : Messenger::Answer::No);
    QCOMPARE(f.window->closeDown(), closeAnyway);
    QCOMPARE(f.messages.texts(),
             QStringList({" Ann - The Risk entry could not be saved - The file Risk.MDB is in use by another user",
                          " Ann - The entries could not all be saved - Close without saving them?"}));
    QCOMPARE(f.messages.shown().back().buttons, Messenger::Buttons::YesNo);
    QVERIFY(other->exec("ROLLBACK"));
    if (!closeAnyway) {
        // Still open with what was typed; the next close saves it.
        QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Typed while locked");
        QVERIFY(f.window->closeDown());
        QCOMPARE(stored(f, "R000000000001", "Risk_Description"), "Typed while locked");
    } else {
        QCOMPARE(stored(f, "R000000000001", "Risk_Description"), "");
    }
}

QObject *newSharedSavesTest() { return new SharedSavesTest; }

#include "tst_sharedsaves.moc"
