#pragma once

#include "conventions.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace aldmere {

// frmcal: picks one date for the box that asked. The caller reads outcome()
// and result() after the dialog closes; nothing is written from in here.
class CalendarView : public QDialog
{
    Q_OBJECT

public:
    enum class Outcome { Chosen, Erased, Cancelled };

    explicit CalendarView(QWidget *parent = nullptr);

    QDate shownDate() const;
    void showDate(const QDate &date);
    void showMonth(int month);
    void previousYear();
    void nextYear();
    void today();
    void ok();
    void erase();
    void cancel();

    Outcome outcome() const { return m_outcome; }
    // The texts to write: the chosen date's pair, or empty texts for Erase
    // (and for Cancel, where nothing should be written at all).
    DatePair result() const;

    static constexpr int firstYear = 1900;
    static constexpr int lastYear = 3000;

private:
    void followPage(int year, int month);
    void choose(const QDate &date);

    QCalendarWidget *m_calendar;
    Outcome m_outcome = Outcome::Cancelled;
    QDate m_chosen;
};

} // namespace aldmere
