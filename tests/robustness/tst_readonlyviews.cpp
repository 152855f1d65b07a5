// Detail views over data that cannot be written: every box shows and takes
// no change, nothing that adds, deletes or writes is offered, and every way
// out leaves without writing or asking. Reading keys still work.

#include "actioneditor.h"
#include "actionlist.h"
#include "activewindow.h"
#include "coshhview.h"
#include "criteria.h"
#include "fieldbinder.h"
#include "fmeaview.h"
#include "ratinggrid.h"
#include "recordset.h"
#include "starterfixture.h"
#include "testclasses.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// The session and the files as the main window has them when the data
// directory cannot be written.
struct ReadOnlyFixture : StarterFixture {
    ReadOnlyFixture() { session.readOnly = true; }

    std::unique_ptr<Database> openReadOnly(DbFile file)
    {
        QString error;
        auto db = DataDirectory(session.dataDirectory).open(file, Database::Mode::ReadOnly, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    static qint64 firstId(Database &db, const QString &table)
    {
        Recordset rows(db);
        rows.open(table, {}, {QStringLiteral("ID")});
        return rows.value(QStringLiteral("ID")).toLongLong();
    }

    static QString stored(Database &db, const QString &table, qint64 id, const QString &field)
    {
        Recordset rows(db);
        rows.open(table, Criteria::equals(QStringLiteral("ID"), id));
        return rows.text(field);
    }
};

QPushButton *buttonCaptioned(const QWidget &view, const QString &caption)
{
    const QList<QPushButton *> buttons = view.findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

} // namespace

class ReadOnlyViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesTakeNoChangeAndCloseWritesNothing();
    void closeWritesNothingTheProgramChanged();
    void actionListOffersOnlyReading();
};

void ReadOnlyViewsTest::boxesTakeNoChangeAndCloseWritesNothing()
{
    ReadOnlyFixture f;
    {
        // A value to show, stored while the files could still be written.
        auto writable = f.open(DbFile::COSHH);
        Recordset info(*writable);
        info.open(QStringLiteral("Info_Hand"), {}, {QStringLiteral("ID")});
        info.setValue(QStringLiteral("Phrases"), QStringLiteral("R36/38"));
        QVERIFY2(info.update(), qPrintable(info.lastError()));
    }
    auto coshh = f.openReadOnly(DbFile::COSHH);
    const qint64 id = ReadOnlyFixture::firstId(*coshh, QStringLiteral("Info_Hand"));
    CoshhView view(f.session, *coshh);
    view.setEntry(id, CoshhView::titleFor(QStringLiteral("C000000000001")));
    QString missing;
    QVERIFY2(view.load(&missing), qPrintable(missing));

    QWidget *phrases = view.box(QStringLiteral("Phrases"));
    QVERIFY(focusInActiveWindow(phrases));
    QTest::keyClicks(phrases, QStringLiteral("typed"));
    QTest::keyClick(phrases, Qt::Key_Delete);
    QCOMPARE(view.text(QStringLiteral("Phrases")), QStringLiteral("R36/38"));

    // The grid and the hazard symbols show, and take no rating or toggle.
    const QString number = view.grid().number(1);
    view.grid().choose(1, 1);
    QCOMPARE(view.grid().number(1), number);
    for (const QString &field : CoshhView::symbolFields())
        QVERIFY2(!view.symbolButton(field)->isEnabled(), qPrintable(field));

    // Reading keys: Tab leaves the box, Ctrl+Tab turns the page.
    QTest::keyClick(phrases, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != phrases);
    const int tab = view.tabs()->currentIndex();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(view.tabs()->currentIndex(), (tab + 1) % view.tabs()->count());

    // Close (Ctrl+E) leaves at once: nothing written, nothing asked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!view.isVisible());
    QVERIFY(!view.isOpenOnRows());
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(ReadOnlyFixture::stored(*coshh, QStringLiteral("Info_Hand"), id, QStringLiteral("Phrases")),
             QStringLiteral("R36/38"));
}

void ReadOnlyViewsTest::closeWritesNothingTheProgramChanged()
{
    // A value the view itself puts in a box (a total, a default) is not
    // written either; the file is writable here so that a write would land.
    ReadOnlyFixture f;
    auto coshh = f.open(DbFile::COSHH);
    const qint64 id = ReadOnlyFixture::firstId(*coshh, QStringLiteral("Info_Hand"));
    CoshhView view(f.session, *coshh);
    view.setEntry(id, CoshhView::titleFor(QStringLiteral("C000000000001")));
    QVERIFY(view.load(nullptr));
    const QString before = view.text(QStringLiteral("Phrases"));
    view.setText(QStringLiteral("Phrases"), QStringLiteral("set by the view"));
    QVERIFY(focusInActiveWindow(view.box(QStringLiteral("Phrases"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!view.isVisible());
    QCOMPARE(ReadOnlyFixture::stored(*coshh, QStringLiteral("Info_Hand"), id, QStringLiteral("Phrases")), before);
    QCOMPARE(f.messages.texts(), QStringList());
}

void ReadOnlyViewsTest::actionListOffersOnlyReading()
{
    ReadOnlyFixture f;
    qint64 id = -1;
    {
        auto writable = f.open(DbFile::Risk);
        id = ReadOnlyFixture::firstId(*writable, QStringLiteral("Detail"));
        Recordset rows(*writable);
        rows.open(QStringLiteral("Action"), Criteria::equals(QStringLiteral("ID"), -1));
        rows.addNew();
        rows.setValue(QStringLiteral("ID"), id);
        rows.setValue(QStringLiteral("Action_Title"), QStringLiteral("Guard the press"));
        QVERIFY2(rows.update(), qPrintable(rows.lastError()));
    }
    auto risk = f.openReadOnly(DbFile::Risk);
    FmeaView view(f.session, *risk, id, QStringLiteral("R000000000001"));
    QVERIFY(view.load(nullptr));
    ActionList &list = view.actions();
    QCOMPARE(list.rowCount(), 1);
    QVERIFY(!list.newButton()->isEnabled());
    QVERIFY(!list.deleteButton()->isEnabled());
    QVERIFY(list.editButton()->isEnabled()); // an action can still be read

    // Edit opens the action to read: Update is off, its boxes take no
    // change, and Escape leaves without asking about unsaved changes.
    bool editorChecked = false;
    f.dialogs.then([&](QDialog &dialog) {
        auto *editor = qobject_cast<ActionEditor *>(&dialog);
        if (!editor)
            return int(QDialog::Rejected);
        QPushButton *update = buttonCaptioned(*editor, QStringLiteral("&Update"));
        QWidget *title = editor->box(QStringLiteral("Action_Title"));
        if (!update || update->isEnabled() || !focusInActiveWindow(title))
            return int(QDialog::Rejected);
        QTest::keyClicks(title, QStringLiteral("x"));
        editorChecked = editor->text(QStringLiteral("Action_Title")) == QLatin1String("Guard the press");
        QTest::keyClick(title, Qt::Key_Escape);
        editorChecked = editorChecked && !editor->isVisible();
        return editor->result();
    });
    list.selectRow(0);
    QTest::mouseClick(list.editButton(), Qt::LeftButton);
    QCOMPARE(f.dialogs.opened(), 1);
    QVERIFY(editorChecked);

    QWidget *notes = view.binder().widget(QStringLiteral("Notes"));
    QVERIFY(focusInActiveWindow(notes));
    QTest::keyClick(notes, Qt::Key_Escape);
    QVERIFY(!view.isVisible());
    QVERIFY(!view.isOpenOnRows());
    QCOMPARE(f.messages.texts(), QStringList());
}

ALDMERE_TEST_CLASS(ReadOnlyViewsTest);

#include "tst_readonlyviews.moc"
