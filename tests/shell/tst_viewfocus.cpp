// Where typing goes: every detail view and editor opens with the focus in its
// first box to fill, and a reference box warns only a user who enters it.

#include "testclasses.h"
#include "activewindow.h"
#include "detailview.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace aldmere;

namespace {

// Digits, so that a number box takes them too.
const QString typed = QStringLiteral("42");

bool showActive(QWidget &view)
{
    view.show();
    QApplication::setActiveWindow(&view);
    view.activateWindow();
    return QTest::qWaitForWindowActive(&view);
}

QAbstractButton *buttonCaptioned(const QWidget &view, const QString &caption)
{
    const QList<QAbstractButton *> buttons = view.findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        // The list may stand on a page behind; click() needs no sight of it.
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

struct Typing {
    QString focused; // the box the focus was in when the view was shown
    QString found;   // the text of the box expected to take it
};

// Shows the view, types at once wherever the focus is and reads `field`;
// then closes the view as Close does.
ScriptedDialogHost::Step typeAtOnce(const QString &field, Typing &result)
{
    return [field, &result](QDialog &dialog) {
        auto *view = qobject_cast<DetailView *>(&dialog);
        if (!view || !showActive(*view))
            return int(QDialog::Rejected);
        QWidget *focused = QApplication::focusWidget();
        for (QWidget *w = focused; w && w != view; w = w->parentWidget()) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
                result.focused = w->objectName();
                break;
            }
        }
        if (focused)
            QTest::keyClicks(focused, typed);
        result.found = view->text(field);
        if (view->isOpenOnRows())
            view->closeView();
        else
            dialog.reject();
        dialog.hide();
        return int(QDialog::Accepted);
    };
}

// Shows the outer view and clicks `caption` in it, which opens the view typed into.
ScriptedDialogHost::Step clickIn(const QString &caption, ScriptedDialogHost &dialogs, ScriptedDialogHost::Step inner)
{
    return [caption, &dialogs, inner](QDialog &dialog) {
        if (!showActive(dialog))
            return int(QDialog::Rejected);
        dialogs.then(inner);
        if (QAbstractButton *b = buttonCaptioned(dialog, caption))
            b->click();
        if (auto *view = qobject_cast<DetailView *>(&dialog); view && view->isOpenOnRows())
            view->closeView();
        dialog.hide();
        return int(QDialog::Accepted);
    };
}

} // namespace

class ViewFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void typingAtOnceGoesIntoTheFirstBox_data();
    void typingAtOnceGoesIntoTheFirstBox();
    void referenceWarnsOnlyAUserWhoEntersIt_data();
    void referenceWarnsOnlyAUserWhoEntersIt();
};

void ViewFocusTest::typingAtOnceGoesIntoTheFirstBox_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("inner"); // clicked in the view the button opens
    QTest::addColumn<QString>("field");
    const int human = int(Section::Human), risk = int(Section::Risk), coshh = int(Section::COSHH),
              event = int(Section::Event);
    // The object views have no box to type into.
    QTest::newRow("Human details") << human << "&Details" << "" << "Nationality";
    QTest::newRow("Human post") << human << "&Post" << "" << "Job_Title";
    QTest::newRow("training editor") << human << "&Post" << "New" << "Trained_By_Date";
    QTest::newRow("competence") << human << "&Competence" << "" << "Knowledge";
    QTest::newRow("hazard") << risk << "&Hazard" << "" << "Identification_Risk_Hazard_FM";
    QTest::newRow("risk assessment") << risk << "&Risk" << "" << "Authority";
    QTest::newRow("action tracking") << risk << "&Action" << "" << "Conclusion";
    QTest::newRow("action editor") << risk << "&Action" << "New" << "Action_Title";
    QTest::newRow("substance") << coshh << "&Details" << "" << "Phrases";
    QTest::newRow("event details") << event << "Detail" << "" << "Address_Where_Event_Took_Place";
    QTest::newRow("injured person") << event << "Injury" << "Add" << "Employee_Number";
    QTest::newRow("witness") << event << "Witness" << "Add" << "Witness_Employee_Number";
    QTest::newRow("investigation") << event << "Investigate" << "" << "Description_of_Losses_Costs";
}

void ViewFocusTest::typingAtOnceGoesIntoTheFirstBox()
{
    QFETCH(int, section);
    QFETCH(QString, button);
    QFETCH(QString, inner);
    QFETCH(QString, field);
    test::ShellFixture f;
    f.window->switchSection(Section(section));
    Typing result;
    ScriptedDialogHost::Step step = typeAtOnce(field, result);
    f.dialogs.then(inner.isEmpty() ? step : clickIn(inner, f.dialogs, step));
    f.panel(Section(section)).button(button)->click();
    QVERIFY(f.dialogs.allStepsUsed());
    QCOMPARE(result.focused, field);
    QVERIFY2(result.found.contains(typed), qPrintable(result.found));
}

void ViewFocusTest::referenceWarnsOnlyAUserWhoEntersIt_data()
{
    QTest::addColumn<int>("section");      // where the window starts
    QTest::addColumn<QString>("before");   // "object": its object view opened and closed with Ctrl+E;
                                           // a field: the focus put there
    QTest::addColumn<QStringList>("keys"); // "click": a click on the section's reference box
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("focused"); // the box with the focus afterwards
    const int human = int(Section::Human), risk = int(Section::Risk), event = int(Section::Event);
    QTest::newRow("F7 F8 F5 F6") << human << "" << QStringList{"F7", "F8", "F5", "F6"} << false << "Report";
    QTest::newRow("F8 F5 F8 F7") << risk << "" << QStringList{"F8", "F5", "F8", "F7"} << false << "Substance_Name";
    QTest::newRow("Risk object closed, then F8") << risk << "object" << QStringList{"F8"} << false
                                                 << "Reporters_Name";
    QTest::newRow("Event object closed, then F6 F8") << event << "object" << QStringList{"F6", "F8"} << false
                                                     << "Reporters_Name";
    QTest::newRow("Human object closed, then F5") << human << "object" << QStringList{"F5"} << false << "LastName";
    // Back from the Report box goes by its list button.
    QTest::newRow("Shift+Tab into the Risk reference")
        << risk << "Report" << QStringList{"Shift+Tab", "Shift+Tab"} << true << "Report";
    QTest::newRow("Shift+Tab into the Event reference")
        << event << "Job_Number" << QStringList{"Shift+Tab"} << true << "Reporters_Name";
    QTest::newRow("the program focusing the Human reference") << human << "Employee_Number" << QStringList{} << false
                                                  << "Employee_Number";
    QTest::newRow("click on the Event reference") << event << "" << QStringList{"click"} << true << "Reporters_Name";
}

void ViewFocusTest::referenceWarnsOnlyAUserWhoEntersIt()
{
    QFETCH(int, section);
    QFETCH(QString, before);
    QFETCH(QStringList, keys);
    QFETCH(bool, warned);
    QFETCH(QString, focused);
    test::ShellFixture f;
    QVERIFY(showActive(*f.window));
    f.window->switchSection(Section(section));
    if (before == QLatin1String("object")) {
        f.dialogs.then([](QDialog &view) {
            if (showActive(view))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
            return view.result();
        });
        QTest::mouseClick(f.panel(Section(section)).button(section == int(Section::Event) ? "Object" : "&Object"),
                          Qt::LeftButton);
        QVERIFY(f.dialogs.allStepsUsed());
        // The window comes back to the front as the view goes.
        QVERIFY(showActive(*f.window));
    } else if (!before.isEmpty()) {
        f.panel(Section(section)).box(before)->setFocus(Qt::OtherFocusReason);
    }
    QTest::qWait(10);
    QCOMPARE(f.messages.texts(), QStringList());
    for (const QString &key : keys) {
        if (key == QLatin1String("click")) {
            const QString reference = sectionInfo(f.session.currentSection).referenceField;
            QTest::mouseClick(f.panel(f.session.currentSection).box(reference), Qt::LeftButton);
        } else {
            const QKeyCombination k = QKeySequence::fromString(key)[0];
            QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        }
        QTest::qWait(10);
    }
    const QString warning = f.said(" - The system setup does not allow changes to this information");
    QCOMPARE(f.messages.texts(), warned ? QStringList{warning} : QStringList());
    QWidget *box = f.panel(f.session.currentSection).box(focused);
    QVERIFY(box);
    QWidget *now = QApplication::focusWidget();
    QVERIFY2(now && (now == box || box->isAncestorOf(now)), now ? qPrintable(now->objectName()) : "no focus");
}

ALDMERE_TEST_CLASS(ViewFocusTest);

#include "tst_viewfocus.moc"
