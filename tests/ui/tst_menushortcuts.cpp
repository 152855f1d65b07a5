// Menu keys win over the box that has the focus; the box keeps its own keys.

#include "activewindow.h"
#include "menushortcuts.h"
#include "testclasses.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace aldmere;

namespace {

// A window with a menu bar (a submenu too) and the three kinds of text box.
struct Window {
    // The dialog owns the layout, the menu bar and the boxes as Qt children, and the menus own
    // their actions. These raw pointers stay valid only as long as the dialog lives.
    QDialog dialog;
    QAction *close;
    QAction *add;
    QAction *copyItem;
    QAction *nested;
    QAction *disabled;
    QLineEdit *line;
    QPlainTextEdit *text;
    QComboBox *combo;

    Window()
    {
        auto *layout = new QVBoxLayout(&dialog);
        auto *bar = new QMenuBar(&dialog);
        layout->setMenuBar(bar);
        QMenu *file = bar->addMenu("&File");
        close = file->addAction("&Close");
        // Each shortcut is chosen to collide with a key that text boxes also use. Ctrl+C is copy,
        // and Ctrl+U sits on an item that is disabled below.
        close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        add = file->addAction("&Add");
        add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        copyItem = file->addAction("Copy entry");
        copyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        // This item sits in a submenu, to check that shortcuts reach past the top-level menu too.
        nested = file->addMenu("&More")->addAction("&Last");
        nested->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        disabled = file->addAction("&Delete");
        disabled->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
        disabled->setEnabled(false);
        line = new QLineEdit("abc def", &dialog);
        text = new QPlainTextEdit("abc def", &dialog);
        // The combo box is editable, so it has a line edit. box("combo") returns that line edit,
        // which is where focus and keys go.
        combo = new QComboBox(&dialog);
        combo->setEditable(true);
        combo->setEditText("abc def");
        layout->addWidget(line);
        layout->addWidget(text);
        layout->addWidget(combo);
    }

    // Any name other than "line" or "text" picks the combo box's line edit.
    QWidget *box(const QString &name) const
    {
        return name == "line" ? static_cast<QWidget *>(line)
               : name == "text" ? static_cast<QWidget *>(text)
                                : static_cast<QWidget *>(combo->lineEdit());
    }
    QString boxText(const QString &name) const
    {
        return name == "line" ? line->text() : name == "text" ? text->toPlainText() : combo->currentText();
    }
};

} // namespace

class MenuShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void menuKeysRunTheirItem_data();
    void menuKeysRunTheirItem();
    void boxKeysStayWithTheBox_data();
    void boxKeysStayWithTheBox();
    void onlyTheActiveWindowsMenu();
};

namespace {

// Adds one row for each kind of box. The calling data function must first add the QString column
// "box".
void addBoxes()
{
    QTest::newRow("line edit") << QString("line");
    QTest::newRow("multi-line box") << QString("text");
    QTest::newRow("drop-down") << QString("combo");
}

// Shows the dialog, makes it active both through the application and through the window, and then
// waits for it. It returns false if the dialog never becomes active, which the tests check.
bool showActive(QDialog &dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.activateWindow();
    return QTest::qWaitForWindowActive(&dialog);
}

} // namespace

void MenuShortcutsTest::menuKeysRunTheirItem_data()
{
    QTest::addColumn<QString>("box");
    addBoxes();
}

void MenuShortcutsTest::menuKeysRunTheirItem()
{
    QFETCH(QString, box);
    Window w;
    QWidget *focus = w.box(box);
    QVERIFY(test::focusInActiveWindow(focus)); // the box claims Ctrl+E, Ctrl+K as a desktop's line edit does
    QSignalSpy closed(w.close, &QAction::triggered);
    QSignalSpy added(w.add, &QAction::triggered);
    QSignalSpy nested(w.nested, &QAction::triggered);
    QTest::keyClick(focus, Qt::Key_E, Qt::ControlModifier); // a line edit's end of line
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier); // select all
    QTest::keyClick(focus, Qt::Key_K, Qt::ControlModifier); // delete to end of line
    QCOMPARE(closed.count(), 1);
    QCOMPARE(added.count(), 1);
    QCOMPARE(nested.count(), 1);
    // The text being unchanged shows that Ctrl+K deleted nothing, so the key went to the menu item
    // and not to the box.
    QCOMPARE(w.boxText(box), "abc def");
}

void MenuShortcutsTest::boxKeysStayWithTheBox_data()
{
    QTest::addColumn<QString>("box");
    addBoxes();
}

void MenuShortcutsTest::boxKeysStayWithTheBox()
{
    QFETCH(QString, box);
    Window w;
    QVERIFY(showActive(w.dialog));
    QWidget *focus = w.box(box);
    focus->setFocus();
    QSignalSpy copied(w.copyItem, &QAction::triggered);
    QSignalSpy disabled(w.disabled, &QAction::triggered);
    // The clipboard is cleared first, so an "a" on it can only come from this copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(focus, Qt::Key_Home);
    QTest::keyClick(focus, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier); // the box copies; the menu item stays
    QCOMPARE(copied.count(), 0);
    QCOMPARE(QApplication::clipboard()->text(), "a");
    // End followed by Ctrl+V pastes the copied "a" at the end, and then "x" is typed: "abc def"
    // plus "a" plus "x" gives "abc defax".
    QTest::keyClick(focus, Qt::Key_End);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(focus, "x");
    QCOMPARE(w.boxText(box), "abc defax");
    QTest::keyClick(focus, Qt::Key_U, Qt::ControlModifier); // a disabled item leaves the box its key
    QCOMPARE(disabled.count(), 0);
}

void MenuShortcutsTest::onlyTheActiveWindowsMenu()
{
    // A box of a window without that menu item keeps the key, even while
    // another window has the item.
    Window withMenu;
    QDialog other;
    auto *box = new QLineEdit("abc def", &other);
    // Only the other dialog is shown and made active; withMenu is never shown.
    QVERIFY(showActive(other));
    box->setFocus();
    QSignalSpy added(withMenu.add, &QAction::triggered);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "x");
    QCOMPARE(added.count(), 0);
    // Ctrl+A selected all of "abc def", so the typed "x" replaced it, which proves the box got the
    // key.
    QCOMPARE(box->text(), "x"); // Ctrl+A selected all
}

ALDMERE_TEST_CLASS(MenuShortcutsTest);

#include "tst_menushortcuts.moc"
