#pragma once

#include "conventions.h"
#include "typeddate.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QSpinBox;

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
    // Shows the date typed into the date box; false, showing a note, when
    // the text is no date.
    bool showTyped();

    Outcome outcome() const { return m_outcome; }
    // The texts to write: the chosen date's pair, or empty texts for Erase
    // (and for Cancel, where nothing should be written at all).
    DatePair result() const;

    static constexpr int firstYear = firstDateYear;
    static constexpr int lastYear = lastDateYear;

    QLineEdit *dateBox() const { return m_typed; }
    QSpinBox *yearBox() const { return m_year; }
    QLabel *note() const { return m_note; }

private:
    void followPage(int year, int month);
    void choose(const QDate &date);

    QCalendarWidget *m_calendar;
    QLineEdit *m_typed;
    QSpinBox *m_year;
    QLabel *m_note;
    Outcome m_outcome = Outcome::Cancelled;
    QDate m_chosen;
};

} // namespace aldmere
