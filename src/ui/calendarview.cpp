/*
 * A date-picking dialog that keeps a QCalendarWidget in step with a typed-date box, a year spin
 * box, twelve month buttons and two year buttons. Every move goes through showDate, which limits
 * the date to firstYear..lastYear, selects it, turns the page and rewrites the text box and the
 * spin box. Moves to another month or year keep the day of the month where it exists, through
 * sameDayIn. Ok, Erase and Cancel each record an outcome, and result() gives a date only when the
 * outcome is Chosen.
 */
#include "calendarview.h"
#include "commandbutton.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// The same day in another month, or that month's last day when it is shorter.
QDate sameDayIn(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // Example: sameDayIn(2025, 2, 31) finds that February 2025 has 28 days and gives 2025-02-28.
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

} // namespace

CalendarView::CalendarView(QWidget *parent)
    : QDialog(parent), m_calendar(new QCalendarWidget(this)), m_typed(new QLineEdit(this)), m_year(new QSpinBox(this)),
      m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("frmcal"));
    setWindowTitle(QStringLiteral("Calendar"));

    // The headings and month names are the program's own English ones,
    // whatever language the machine speaks.
    m_calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The same limits as the year spin box, so the two controls can never disagree.
    m_calendar->setDateRange(QDate(firstYear, 1, 1), QDate(lastYear, 12, 31));
    m_calendar->setGridVisible(true);
    m_calendar->setToolTip(QStringLiteral("Select by clicking on date"));
    m_calendar->setAccessibleName(QStringLiteral("Calendar"));
    // The navigation bar stays as the month heading; its arrows move the page,
    // and the shown date goes along so Ok never writes a date out of sight.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &CalendarView::followPage);
    connect(m_calendar, &QCalendarWidget::clicked, this, &CalendarView::choose);
    connect(m_calendar, &QCalendarWidget::activated, this, &CalendarView::choose);

    static const char *const captions[] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
    const QLocale english(QLocale::English);
    auto *months = new QGridLayout;
    months->setSpacing(2);
    for (int month = 1; month <= 12; ++month) {
        auto *button = newCommandButton(QLatin1String(captions[month - 1]), this);
        // The captions repeat, so the full name tells them apart.
        button->setAccessibleName(english.monthName(month));
        button->setToolTip(english.monthName(month));
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
        connect(button, &QPushButton::clicked, this, [this, month] { showMonth(month); });
        // Two rows of six: July, month 7, goes to row 1, column 0.
        months->addWidget(button, (month - 1) / 6, (month - 1) % 6);
    }

    auto *yearBack = newCommandButton(QStringLiteral("- 1 Year"), this);
    auto *yearOn = newCommandButton(QStringLiteral("+ 1 Year"), this);
    auto *todayButton = newCommandButton(QStringLiteral("&Today"), this);
    auto *okButton = newCommandButton(QStringLiteral("&Ok"), this);
    auto *eraseButton = newCommandButton(QStringLiteral("&Erase"), this);
    auto *cancelButton = newCommandButton(QStringLiteral("&Cancel"), this);
    okButton->setDefault(true);
    connect(yearBack, &QPushButton::clicked, this, &CalendarView::previousYear);
    connect(yearOn, &QPushButton::clicked, this, &CalendarView::nextYear);
    connect(todayButton, &QPushButton::clicked, this, &CalendarView::today);
    connect(okButton, &QPushButton::clicked, this, &CalendarView::ok);
    connect(eraseButton, &QPushButton::clicked, this, &CalendarView::erase);
    connect(cancelButton, &QPushButton::clicked, this, &CalendarView::cancel);

    auto *years = new QVBoxLayout;
    years->setSpacing(2);
    years->addWidget(yearBack);
    years->addWidget(yearOn);

    auto *navigation = new QHBoxLayout;
    navigation->addLayout(months);
    navigation->addSpacing(8);
    navigation->addLayout(years);

    // A date typed in any of the forms a date box takes, and the year chosen
    // at once rather than a click a year.
    m_typed->setAccessibleName(QStringLiteral("Date"));
    m_typed->setToolTip(QStringLiteral("Type a date such as 01,Feb,2025, 01/02/2025 or 2025-02-01"));
    m_typed->setMaxLength(20);
    connect(m_typed, &QLineEdit::editingFinished, this, &CalendarView::showTyped);
    connect(m_typed, &QLineEdit::textEdited, m_note, &QLabel::clear);
    m_year->setRange(firstYear, lastYear);
    m_year->setAccessibleName(QStringLiteral("Year"));
    m_year->setMinimumWidth(m_year->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 32);
    // showDate also sets the spin box and so fires this signal again. The year check stops that
    // echo from moving the date a second time.
    connect(m_year, &QSpinBox::valueChanged, this, [this](int year) {
        const QDate shown = shownDate();
        if (year != shown.year())
            showDate(sameDayIn(year, shown.month(), shown.day()));
    });
    m_note->setAccessibleName(QStringLiteral("Date note"));
    auto *typing = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("&Date"), this);
    dateLabel->setBuddy(m_typed);
    auto *yearLabel = new QLabel(QStringLiteral("&Year"), this);
    yearLabel->setBuddy(m_year);
    typing->addWidget(dateLabel);
    typing->addWidget(m_typed, 1);
    typing->addSpacing(8);
    typing->addWidget(yearLabel);
    typing->addWidget(m_year);

    auto *commands = new QHBoxLayout;
    commands->addWidget(todayButton);
    commands->addStretch();
    commands->addWidget(okButton);
    commands->addWidget(eraseButton);
    commands->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(navigation);
    layout->addLayout(typing);
    layout->addWidget(m_note);
    layout->addLayout(commands);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(yearOn, m_typed);
    setTabOrder(m_typed, m_year);
    setTabOrder(m_year, todayButton);

    // Called at construction, so a date is always selected before Ok can read it.
    today();
}

QDate CalendarView::shownDate() const
{
    return m_calendar->selectedDate();
}

void CalendarView::showDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // A date outside the range is moved to its nearest end, so 31 December of lastYear stands in
    // for any later date.
    const QDate shown = qBound(m_calendar->minimumDate(), date, m_calendar->maximumDate());
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    // Ok compares the text box with this display to tell whether the user has typed something
    // since.
    m_typed->setText(DatePair::fromDate(shown).display);
    m_year->setValue(shown.year());
    m_note->clear();
}

bool CalendarView::showTyped()
{
    const QDate typed = parseTypedDate(m_typed->text());
    if (!typed.isValid()) {
        m_note->setText(QStringLiteral("Not a date: type it as 01,Feb,2025, 01/02/2025 or 2025-02-01"));
        return false;
    }
    // A typed date equal to the shown one leaves the text just as the user wrote it.
    if (typed != shownDate())
        showDate(typed);
    return true;
}

void CalendarView::showMonth(int month)
{
    if (month < 1 || month > 12)
        return;
    const QDate shown = shownDate();
    showDate(sameDayIn(shown.year(), month, shown.day()));
}

void CalendarView::previousYear()
{
    const QDate shown = shownDate();
    // At firstYear the button does nothing, instead of limiting the date to 1 January.
    if (shown.year() > firstYear)
        showDate(sameDayIn(shown.year() - 1, shown.month(), shown.day()));
}

void CalendarView::nextYear()
{
    const QDate shown = shownDate();
    if (shown.year() < lastYear)
        showDate(sameDayIn(shown.year() + 1, shown.month(), shown.day()));
}

void CalendarView::today()
{
    showDate(QDate::currentDate());
}

void CalendarView::ok()
{
    // A date typed and not yet shown is the one meant; text that is no date
    // keeps the calendar open.
    if (m_typed->text() != DatePair::fromDate(shownDate()).display && !showTyped()) {
        m_typed->setFocus();
        return;
    }
    m_chosen = shownDate();
    m_outcome = Outcome::Chosen;
    accept();
}

void CalendarView::erase()
{
    m_chosen = QDate();
    m_outcome = Outcome::Erased;
    accept();
}

void CalendarView::cancel()
{
    m_chosen = QDate();
    m_outcome = Outcome::Cancelled;
    reject();
}

DatePair CalendarView::result() const
{
    // Erase and Cancel both give the empty pair; Erase accepts and Cancel rejects, which is how
    // exec's caller tells them apart.
    return m_outcome == Outcome::Chosen ? DatePair::fromDate(m_chosen) : DatePair::empty();
}

void CalendarView::followPage(int year, int month)
{
    const QDate shown = shownDate();
    // setCurrentPage in showDate also raises currentPageChanged. The page check stops that from
    // calling showDate again.
    if (shown.year() != year || shown.month() != month)
        showDate(sameDayIn(year, month, shown.day()));
}

void CalendarView::choose(const QDate &date)
{
    showDate(date);
    // A single click or an activation both pick the date and close the dialog at once.
    ok();
}

} // namespace aldmere
