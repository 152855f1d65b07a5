// The calendar: the texts it gives, its year bounds and its buttons.

#include "calendarview.h"
#include "testclasses.h"

#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace aldmere;

class CalendarViewTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnToday();
    void okGivesTheShownDate_data();
    void okGivesTheShownDate();
    void eraseAndCancel();
    void clickingADayChoosesIt();
    void years_data();
    void years();
    void monthButtonsKeepTheYear_data();
    void monthButtonsKeepTheYear();
    void todayComesBack();
    void buttonsCarryTheirNames();
    void outOfRangeIsHeldAtTheBounds_data();
    void outOfRangeIsHeldAtTheBounds();
    void weekHeadingsStartOnSundayInAnyLanguage();
    void typedDateIsChosenWithEnter_data();
    void typedDateIsChosenWithEnter();
    void yearIsTypedAtOnce();

private:
    static QPushButton *button(CalendarView &view, const QString &accessibleName);
};

// Returns the first push button whose accessible name matches, or nullptr; month captions repeat
// J, M and A, so the accessible name is what tells them apart.
QPushButton *CalendarViewTest::button(CalendarView &view, const QString &accessibleName)
{
    const QList<QPushButton *> buttons = view.findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->accessibleName() == accessibleName)
            return b;
    }
    return nullptr;
}

void CalendarViewTest::opensOnToday()
{
    CalendarView view;
    // A new view shows today, and its outcome stays Cancelled until Ok, Erase or a day click.
    QCOMPARE(view.shownDate(), QDate::currentDate());
    QCOMPARE(view.outcome(), CalendarView::Outcome::Cancelled);
    QCOMPARE(view.objectName(), "frmcal");
    QCOMPARE(view.windowTitle(), "Calendar");
}

void CalendarViewTest::okGivesTheShownDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("companion");
    // Display text is day,Mon,year and the sortable text is year,month,day, both zero padded; the
    // last two rows are the first and last days the view allows.
    QTest::newRow("5 March 2001") << QDate(2001, 3, 5) << "05,Mar,2001"
                                  << "2001,03,05";
    QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << "31,Dec,1999"
                                      << "1999,12,31";
    QTest::newRow("first day allowed") << QDate(1900, 1, 1) << "01,Jan,1900"
                                       << "1900,01,01";
    QTest::newRow("last day allowed") << QDate(3000, 12, 31) << "31,Dec,3000"
                                      << "3000,12,31";
}

void CalendarViewTest::okGivesTheShownDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, display);
    QFETCH(QString, companion);
    CalendarView view;
    view.showDate(date);
    view.ok();
    QCOMPARE(view.outcome(), CalendarView::Outcome::Chosen);
    QCOMPARE(view.result().display, display);
    QCOMPARE(view.result().sortable, companion);
    // Qualified because CalendarView::result() returns the date pair and hides QDialog::result().
    QCOMPARE(view.QDialog::result(), int(QDialog::Accepted));
}

void CalendarViewTest::eraseAndCancel()
{
    CalendarView erased;
    erased.showDate(QDate(2001, 3, 5));
    erased.erase();
    QCOMPARE(erased.outcome(), CalendarView::Outcome::Erased);
    QCOMPARE(erased.result().display, "");
    QCOMPARE(erased.result().sortable, "");
    // Erase gives an empty but non-null text, unlike a string that was never set.
    QVERIFY(!erased.result().display.isNull());

    CalendarView cancelled;
    cancelled.showDate(QDate(2001, 3, 5));
    cancelled.cancel();
    QCOMPARE(cancelled.outcome(), CalendarView::Outcome::Cancelled);
    QCOMPARE(cancelled.QDialog::result(), int(QDialog::Rejected));
}

void CalendarViewTest::clickingADayChoosesIt()
{
    CalendarView view;
    view.showDate(QDate(2001, 3, 5));
    // Emitting the widget's clicked signal stands in for clicking a day, which chooses it at once.
    emit view.findChild<QCalendarWidget *>()->clicked(QDate(2001, 3, 17));
    QCOMPARE(view.outcome(), CalendarView::Outcome::Chosen);
    QCOMPARE(view.result().display, "17,Mar,2001");
}

void CalendarViewTest::years_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("2000 back") << QDate(2000, 6, 15) << true << QDate(1999, 6, 15);
    QTest::newRow("2000 on") << QDate(2000, 6, 15) << false << QDate(2001, 6, 15);
    QTest::newRow("1901 back to 1900") << QDate(1901, 1, 1) << true << QDate(1900, 1, 1);
    QTest::newRow("1900 back does nothing") << QDate(1900, 5, 20) << true << QDate(1900, 5, 20);
    QTest::newRow("2999 on to 3000") << QDate(2999, 12, 31) << false << QDate(3000, 12, 31);
    QTest::newRow("3000 on does nothing") << QDate(3000, 7, 4) << false << QDate(3000, 7, 4);
    // 29 February has no match in 1999, so the day drops to 28; at 1900 and 3000 the year buttons
    // do nothing.
    QTest::newRow("29 February back to a common year") << QDate(2000, 2, 29) << true << QDate(1999, 2, 28);
}

void CalendarViewTest::years()
{
    QFETCH(QDate, from);
    QFETCH(bool, back);
    QFETCH(QDate, expected);
    CalendarView view;
    view.showDate(from);
    // Through the buttons, as the user does it.
    button(view, back ? "- 1 Year" : "+ 1 Year")->click();
    QCOMPARE(view.shownDate(), expected);
    // Changing the year only moves the shown date; nothing is chosen.
    QCOMPARE(view.outcome(), CalendarView::Outcome::Cancelled);
}

void CalendarViewTest::monthButtonsKeepTheYear_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("January to December") << QDate(2001, 1, 5) << "December" << QDate(2001, 12, 5);
    QTest::newRow("December to March") << QDate(1999, 12, 31) << "March" << QDate(1999, 3, 31);
    // A day past the end of the new month is clipped to its last day, for example 31 March to 30
    // April.
    QTest::newRow("31st into a shorter month") << QDate(2001, 3, 31) << "April" << QDate(2001, 4, 30);
    QTest::newRow("into February of a leap year") << QDate(2000, 5, 30) << "February" << QDate(2000, 2, 29);
    QTest::newRow("second J is June") << QDate(2010, 1, 1) << "June" << QDate(2010, 6, 1);
    QTest::newRow("third J is July") << QDate(2010, 1, 1) << "July" << QDate(2010, 7, 1);
}

void CalendarViewTest::monthButtonsKeepTheYear()
{
    QFETCH(QDate, from);
    QFETCH(QString, month);
    QFETCH(QDate, expected);
    CalendarView view;
    view.showDate(from);
    button(view, month)->click();
    QCOMPARE(view.shownDate(), expected);
    QCalendarWidget *calendar = view.findChild<QCalendarWidget *>();
    // The calendar page follows the shown date, not only the stored value.
    QCOMPARE(calendar->yearShown(), expected.year());
    QCOMPARE(calendar->monthShown(), expected.month());
}

void CalendarViewTest::todayComesBack()
{
    CalendarView view;
    view.showDate(QDate(1950, 8, 1));
    button(view, "Today")->click();
    QCOMPARE(view.shownDate(), QDate::currentDate());
}

void CalendarViewTest::buttonsCarryTheirNames()
{
    CalendarView view;
    const QStringList captions{"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
    const QStringList months{"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
    for (int i = 0; i < months.size(); ++i) {
        QPushButton *b = button(view, months[i]);
        QVERIFY2(b, qPrintable(months[i]));
        QCOMPARE(b->text(), captions[i]);
    }
    // A caption's ampersand marks its keyboard shortcut; the accessible name is the caption
    // without it.
    const QStringList commands{"- 1 Year", "+ 1 Year", "&Today", "&Ok", "&Erase", "&Cancel"};
    for (const QString &caption : commands) {
        QPushButton *b = button(view, QString(caption).remove('&'));
        QVERIFY2(b, qPrintable(caption));
        QCOMPARE(b->text(), caption);
    }
    // 12 months and 6 commands, with no other push buttons in the view.
    QCOMPARE(view.findChildren<QPushButton *>().size(), months.size() + commands.size());
}

void CalendarViewTest::outOfRangeIsHeldAtTheBounds_data()
{
    QTest::addColumn<QDate>("asked");
    QTest::addColumn<QDate>("shown");
    // Dates outside 1900 to 3000 are held at the nearest bound rather than refused.
    QTest::newRow("before 1900") << QDate(1850, 3, 5) << QDate(1900, 1, 1);
    QTest::newRow("after 3000") << QDate(3100, 3, 5) << QDate(3000, 12, 31);
}

void CalendarViewTest::outOfRangeIsHeldAtTheBounds()
{
    QFETCH(QDate, asked);
    QFETCH(QDate, shown);
    CalendarView view;
    view.showDate(asked);
    QCOMPARE(view.shownDate(), shown);
}

void CalendarViewTest::weekHeadingsStartOnSundayInAnyLanguage()
{
    const QLocale before;
    // The German default applies only while the view is built and is restored at once, so later
    // tests keep the old locale while the headings still read in English.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CalendarView view;
    QLocale::setDefault(before);
    const QAbstractItemModel *days = view.findChild<QTableView *>()->model();
    QStringList headings;
    for (int column = 0; column < days->columnCount(); ++column)
        headings << days->index(0, column).data().toString();
    QCOMPARE(headings.join(' '), "S M T W T F S");
    QCOMPARE(view.findChild<QCalendarWidget *>()->toolTip(), "Select by clicking on date");
}

ALDMERE_TEST_CLASS(CalendarViewTest);

void CalendarViewTest::typedDateIsChosenWithEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display");
    // Three typed forms of the same day are accepted; text that is no date is refused.
    QTest::newRow("as stored") << "14,Jul,1988" << "14,Jul,1988";
    QTest::newRow("day first") << "14/7/1988" << "14,Jul,1988";
    QTest::newRow("year first") << "1988-07-14" << "14,Jul,1988";
    QTest::newRow("no date") << "14 of July" << "";
}

void CalendarViewTest::typedDateIsChosenWithEnter()
{
    QFETCH(QString, typed);
    QFETCH(QString, display);
    CalendarView view;
    view.show();
    // The window must be active for the typed keys to reach the date box.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    const QDate before = view.shownDate();
    view.dateBox()->setFocus();
    QCOMPARE(view.dateBox()->text(), DatePair::fromDate(before).display);
    // Selecting all makes the typed text replace the shown date rather than add to it.
    view.dateBox()->selectAll();
    QTest::keyClicks(view.dateBox(), typed);
    QTest::keyClick(view.dateBox(), Qt::Key_Return);
    if (display.isEmpty()) {
        // Text that is no date is refused: the view stays open on its date.
        QVERIFY(view.isVisible());
        QCOMPARE(view.shownDate(), before);
        QVERIFY(!view.note()->text().isEmpty());
        QVERIFY(view.dateBox()->hasFocus());
        return;
    }
    // An accepted date closes the view with the Chosen outcome.
    QVERIFY(!view.isVisible());
    QCOMPARE(view.outcome(), CalendarView::Outcome::Chosen);
    QCOMPARE(view.result().display, display);
}

void CalendarViewTest::yearIsTypedAtOnce()
{
    CalendarView view;
    view.showDate(QDate(2025, 3, 14));
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QSpinBox *year = view.yearBox();
    QCOMPARE(year->value(), 2025);
    year->setFocus();
    year->selectAll();
    // As soon as the spin box reads 1988 the shown date, the calendar page and the date box follow
    // it, keeping the day and the month.
    QTest::keyClicks(year, "1988");
    // The day and month stay; the page follows.
    QCOMPARE(view.shownDate(), QDate(1988, 3, 14));
    QCOMPARE(view.findChild<QCalendarWidget *>()->yearShown(), 1988);
    QCOMPARE(view.dateBox()->text(), "14,Mar,1988");
    // The year button moves the spin box as well.
    view.previousYear();
    QCOMPARE(year->value(), 1987);
    // Saves a picture of the view when ALDMERE_SHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("ALDMERE_SHOTS"); !shots.isEmpty())
        view.grab().save(QDir(shots).filePath("frmcal.png"));
    view.ok();
    QCOMPARE(view.result().display, "14,Mar,1987");
}

#include "tst_calendarview.moc"
