// The Event details view: what it shows and writes, the wind-direction
// picker, the rating grid on the entry's row, the link lists; and the Event
// panel's buttons in the main window.

#include "../shell/shellfixture.h"
#include "compass.h"
#include "datebox.h"
#include "eventfixture.h"
#include "eventpersonslist.h"
#include "fixedlistbox.h"
#include "listpicker.h"
#include "picturebox.h"
#include "ratinggrid.h"
#include "viewlayout.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Queues step for the next EventDetailView the fixture's dialog script sees, then opens the detail
// view of the fixture's entry. The step must be queued first, because openDetail shows the view at
// once. Returns openDetail's result.
bool inDetail(EventFixture &f, std::function<void(EventDetailView &)> step)
{
    inView<EventDetailView>(f, std::move(step));
    return f.views->openDetail(f.entryId, f.reference);
}

} // namespace

// Each test builds a fresh EventFixture holding the starter set's one Event entry. The exceptions
// are compassAreasFollowThePicture, which builds a Compass directly, and
// panelButtonsOpenTheirViews, which uses the main-window ShellFixture.
class EventDetailTest : public QObject
{
    Q_OBJECT

private slots:
    void closingRewritesWhatIsShown_data();
    void closingRewritesWhatIsShown();
    void compassWritesThePointClicked_data();
    void compassWritesThePointClicked();
    void compassAreasFollowThePicture();
    void gridWritesIntoTheEntryRow();
    void referencesFromTheListOrTypedAsTheyStand();
    void typingIntoListsAndDatesChangesNothing_data();
    void typingIntoListsAndDatesChangesNothing();
    void detailsTabFirstOnlyAtTheFirstOpening();
    void missingInfoRowOpensNothing();
    void viewsFitTheSmallScreen_data();
    void viewsFitTheSmallScreen();
    void panelButtonsOpenTheirViews_data();
    void panelButtonsOpenTheirViews();
};

// Each row gives a field, the value written before opening, and what the view must show and store
// after closing. For example, "Yes, on the job" is cut to ten characters, "Yes, on th", and "No
// damage worth noting" to twelve.
void EventDetailTest::closingRewritesWhatIsShown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Work_Related cut to 10") << "Work_Related"
                                            << "Yes, on the job"
                                            << "Yes, on th";
    QTest::newRow("Rented_Premises cut to 10") << "Rented_Premises"
                                               << "Part of the year"
                                               << "Part of th";
    QTest::newRow("damage cut to 12") << "Damage_to_property"
                                      << "No damage worth noting"
                                      << "No damage wo";
    QTest::newRow("short list text kept") << "Lost_Time_incident"
                                          << "No"
                                          << "No";
    QTest::newRow("text kept") << "PostCode"
                               << "AB1 2CD"
                               << "AB1 2CD";
    QTest::newRow("memo kept") << "Weather_Conditions"
                               << "Rain\nand wind"
                               << "Rain\nand wind";
    QTest::newRow("null stays empty") << "Region" << QString() << QString();
}

void EventDetailTest::closingRewritesWhatIsShown()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    EventFixture f;
    // A null QString is written as an invalid QVariant, so the field is stored as null rather than
    // as an empty string.
    f.write("Info", {{field, stored.isNull() ? QVariant() : QVariant(stored)}});
    QString shown;
    // Both what the view shows and what is stored after it closes must equal the expected text, so
    // closing writes back exactly what was shown.
    QVERIFY(inDetail(f, [&](EventDetailView &v) { shown = v.text(field); }));
    QCOMPARE(shown, expected);
    QCOMPARE(f.stored("Info", field), expected);
}

void EventDetailTest::compassWritesThePointClicked_data()
{
    // Direction is stored as NNE beforehand, so the Cancel row expects NNE to survive unchanged.
    QTest::addColumn<QString>("point"); // empty: Cancel
    QTest::addColumn<QString>("expected");
    QTest::newRow("SE") << "SE"
                        << "SE";
    QTest::newRow("N") << "N"
                       << "N";
    QTest::newRow("WNW") << "WNW"
                         << "WNW";
    QTest::newRow("Cancel") << QString() << "NNE";
}

void EventDetailTest::compassWritesThePointClicked()
{
    QFETCH(QString, point);
    QFETCH(QString, expected);
    EventFixture f;
    f.write("Info", {{"Direction", "NNE"}});
    QVERIFY(inDetail(f, [&](EventDetailView &v) {
        // The Compass step is queued from inside the detail step, so it catches the dialog the
        // compass button opens. Showing it and waiting for exposure gives childAt laid-out widgets
        // to hit.
        onDialog<Compass>(f, [point](Compass &c) {
            c.show();
            if (!QTest::qWaitForWindowExposed(&c))
                return int(QDialog::Rejected);
            if (point.isEmpty()) {
                c.cancelButton()->click();
            } else {
                // The click lands on whatever lies at the area's middle.
                QWidget *hit = c.picture()->childAt(c.areaRect(point).center());
                // If nothing lies at the area's middle, the dialog is rejected, and the stored
                // Direction check then fails.
                if (!hit)
                    return int(QDialog::Rejected);
                QTest::mouseClick(hit, Qt::LeftButton);
            }
            // The click itself decides the dialog's result, which is passed on as the step's
            // return value.
            return c.result();
        });
        v.compassButton()->click();
    }));
    // Both queued steps, the detail view's and the compass's, must have been used, so the compass
    // really opened.
    QVERIFY(f.dialogs.allStepsUsed());
    QCOMPARE(f.stored("Info", "Direction"), expected);
}

void EventDetailTest::compassAreasFollowThePicture()
{
    // The compass is built straight from the picture in the program directory, with no fixture or
    // database.
    Compass c{QDir(qEnvironmentVariable("ALDMERE_PROGRAM_DIR")).filePath("compass.svg")};
    QCOMPARE(Compass::areas().size(), 16);
    QCOMPARE(c.windowTitle(), QString("Wind Direction"));
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    saveShot(c);
    // The picture is checked at its base size and at double size, so scale is 1 and then 2.
    for (const QSize size : {QSize(378, 282), QSize(756, 564)}) {
        c.picture()->setFixedSize(size);
        QApplication::processEvents();
        const double scale = size.width() / 378.0;
        // N lies at 1695, 45 twips: 169.5, 4.5 at a tenth.
        QCOMPARE(c.areaRect("N").topLeft(), QPointF(169.5 * scale, 4.5 * scale).toPoint());
        // Each of the 16 areas must lie inside the picture, and the widget at its middle must be
        // that area's own button, so no area's button covers another.
        for (const Compass::Area &a : Compass::areas()) {
            const QRect r = c.areaRect(a.point);
            QVERIFY2(QRect(QPoint(), size).contains(r), qPrintable(a.point));
            QCOMPARE(c.picture()->childAt(r.center()), static_cast<QWidget *>(c.areaButton(a.point)));
        }
    }
}

// The grid starts at slot 1. Choosing slot 2 and cell (2, 3) must store "06" in
// Event_Actual_Number, the definition's grid reference in Event_Actual_Grid_Ref, and slot 2's
// trimmed letter in G23 on the Details row.
void EventDetailTest::gridWritesIntoTheEntryRow()
{
    EventFixture f;
    QString gridRef;
    QString letter;
    QVERIFY(inDetail(f, [&](EventDetailView &v) {
        QCOMPARE(v.grid().selectedSlot(), 1);
        v.grid().selectSlot(2);
        v.grid().choose(2, 3);
        gridRef = v.grid().definition().gridReference(2, 3);
        letter = v.grid().definition().slotLetter(2).trimmed();
        v.setText("Risk_Removed", "Yes");
    }));
    QCOMPARE(f.stored("Details", "Event_Actual_Number"), QString("06"));
    QCOMPARE(f.stored("Details", "Event_Actual_Grid_Ref"), gridRef);
    QCOMPARE(f.stored("Details", "G23"), letter);
    QCOMPARE(f.stored("Details", "Risk_Removed"), QString("Yes"));
    // The next opening in the same visit shows what was stored, with the
    // slot last chosen; a view made anew starts at slot 1.
    QVERIFY(inDetail(f, [&](EventDetailView &v) {
        QCOMPARE(v.grid().number(2), QString("06"));
        QCOMPARE(v.grid().letter(2, 3), letter);
        QCOMPARE(v.grid().selectedSlot(), 2);
    }));
    // unload drops the views, so the next opening builds a new detail view, and its slot falls
    // back to 1.
    f.views->unload();
    QVERIFY(inDetail(f, [&](EventDetailView &v) { QCOMPARE(v.grid().selectedSlot(), 1); }));
}

// Picking Risk_Reference offers the starter set's only Risk reference under the title "Risk
// Listing". A COSHH reference that matches no entry is stored just as typed.
void EventDetailTest::referencesFromTheListOrTypedAsTheyStand()
{
    EventFixture f;
    QStringList offered;
    QString title;
    QVERIFY(inDetail(f, [&](EventDetailView &v) {
        onDialog<ListPicker>(f, [&](ListPicker &p) {
            offered = p.values();
            title = p.windowTitle();
            p.chooseRow(0);
            return p.result();
        });
        v.pick("Risk_Reference");
        v.setText("COSHH_Reference", "C000000000999");
    }));
    QCOMPARE(title, QString("Risk Listing"));
    QCOMPARE(offered, QStringList{"R000000000001"});
    QCOMPARE(f.stored("Info", "Risk_Reference"), QString("R000000000001"));
    QCOMPARE(f.stored("Info", "COSHH_Reference"), QString("C000000000999"));
}

// Each field is set to "Yes" first. Typed letters, digits, Backspace and Delete must leave it as
// it was.
void EventDetailTest::typingIntoListsAndDatesChangesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("list") << "Work_Related";
    QTest::newRow("list of three") << "Rented_Premises";
    QTest::newRow("date") << "Date_Installed";
}

void EventDetailTest::typingIntoListsAndDatesChangesNothing()
{
    QFETCH(QString, field);
    EventFixture f;
    f.write("Info", {{field, "Yes"}});
    QVERIFY(inDetail(f, [&](EventDetailView &v) {
        v.show();
        QWidget *box = v.box(field);
        // Work_Related sits on tab 0 and the other two fields on tab 2; the box must be on the
        // current tab to take focus and keys.
        v.tabs()->setCurrentWidget(v.tabs()->widget(field == "Work_Related" ? 0 : 2));
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        box->setFocus();
        QTest::keyClicks(box, "No12"); // a blank would open the calendar from the keyboard
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Delete);
    }));
    // The only dialog opened was the detail view itself, so no key reached the calendar.
    QCOMPARE(f.dialogs.opened(), 1); // no calendar
    QCOMPARE(f.stored("Info", field), QString("Yes"));
}

// The first opening starts on Details. After tab 3 is chosen, the next opening by the same views
// keeps tab 3, titled "H.Carbon".
void EventDetailTest::detailsTabFirstOnlyAtTheFirstOpening()
{
    EventFixture f;
    QVERIFY(inDetail(f, [](EventDetailView &v) {
        QCOMPARE(v.tabs()->tabText(v.tabs()->currentIndex()), QString("Details"));
        v.tabs()->setCurrentIndex(3);
    }));
    QVERIFY(inDetail(
        f, [](EventDetailView &v) { QCOMPARE(v.tabs()->tabText(v.tabs()->currentIndex()), QString("H.Carbon")); }));
}

void EventDetailTest::missingInfoRowOpensNothing()
{
    EventFixture f;
    // Without the entry's Info row, openDetail returns false before any dialog is shown and
    // reports the missing relation instead.
    f.removeRow("Info");
    QVERIFY(!f.views->openDetail(f.entryId, f.reference));
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(f.messages.lastText(), f.said(" - Event 'Detail' Database Relation Missing"));
}

// Row names are the views' object names, checked against each built view below.
void EventDetailTest::viewsFitTheSmallScreen_data()
{
    QTest::addColumn<QString>("view");
    for (const char *v : {"EDetail", "EInjury", "EWitness", "EInvest"})
        QTest::newRow(v) << v;
}

void EventDetailTest::viewsFitTheSmallScreen()
{
    QFETCH(QString, view);
    EventFixture f;
    // Each view is built directly rather than through the section's views, since only its layout
    // is measured. An empty list from narrowMultiLineBoxes means no multi-line box was flagged.
    std::unique_ptr<DetailView> v;
    if (view == "EDetail")
        v = std::make_unique<EventDetailView>(f.session, *f.eventDb);
    else if (view == "EInjury")
        v = std::make_unique<PersonView>(f.session, *f.eventDb, PersonKind::Injured);
    else if (view == "EWitness")
        v = std::make_unique<PersonView>(f.session, *f.eventDb, PersonKind::Witness);
    else
        v = std::make_unique<InvestigationView>(f.session, *f.eventDb);
    QCOMPARE(v->objectName(), view);
    QVERIFY(fitsSmallScreen(*v));
    QCOMPARE(narrowMultiLineBoxes(*v), QStringList());
}

// Each row gives the panel button's text, the object name of what it opens, and that window's
// title. Injury and Witness both open the list form ListE, told apart only by their titles.
void EventDetailTest::panelButtonsOpenTheirViews_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::newRow("Detail") << "Detail"
                            << "EDetail"
                            << "[ Event Details for :- E000000000001 ]";
    QTest::newRow("Injury") << "Injury"
                            << "ListE"
                            << "Event Injuries";
    QTest::newRow("Witness") << "Witness"
                             << "ListE"
                             << "Event Witnesses";
    QTest::newRow("Investigate") << "Investigate"
                                 << "EInvest"
                                 << "[ Event Investigation for :- E000000000001 ]";
}

void EventDetailTest::panelButtonsOpenTheirViews()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    QFETCH(QString, title);
    ShellFixture f;
    f.window->switchSection(Section::Event);
    QString openedForm;
    QString openedTitle;
    // The step records whatever dialog opens. It closes a detail view through closeView and
    // accepts, so the button click returns.
    f.dialogs.then([&](QDialog &d) {
        openedForm = d.objectName();
        openedTitle = d.windowTitle();
        if (auto *view = qobject_cast<DetailView *>(&d))
            view->closeView();
        return int(QDialog::Accepted);
    });
    QPushButton *b = f.panel(Section::Event).button(button);
    QVERIFY(b->isEnabled());
    b->click();
    QCOMPARE(openedForm, form);
    QCOMPARE(openedTitle, title);
}

QObject *newEventDetailTest()
{
    // The caller owns the returned object; main.cpp keeps it in a unique_ptr.
    return new EventDetailTest;
}

#include "tst_eventdetail.moc"
