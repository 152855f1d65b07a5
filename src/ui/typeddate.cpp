/*
 * Turns typed text into a QDate by trying three anchored patterns in turn: day, month name and
 * year; day, month and year as numbers with one repeated separator; and year-month-day with
 * dashes. Any date that QDate finds invalid, or whose year falls outside firstDateYear to
 * lastDateYear, gives an invalid date.
 */
#include "typeddate.h"

#include <QLocale>
#include <QRegularExpression>

namespace aldmere {

namespace {

// 1 to 12 for an English month name or its first three letters, else 0.
int monthNumber(const QString &name)
{
    const QLocale english(QLocale::English);
    for (int m = 1; m <= 12; ++m) {
        const QString full = english.monthName(m);
        // Both the three-letter form and the full name match, so "sep" and "September" both give
        // 9, while "Sept" matches neither and gives 0.
        if (name.compare(full.left(3), Qt::CaseInsensitive) == 0 || name.compare(full, Qt::CaseInsensitive) == 0)
            return m;
    }
    return 0;
}

QDate within(const QDate &date)
{
    // Both year limits are inclusive; an impossible day such as 31 February fails here too,
    // because QDate marks it invalid.
    if (!date.isValid() || date.year() < firstDateYear || date.year() > lastDateYear)
        return {};
    return date;
}

} // namespace

QDate parseTypedDate(const QString &text)
{
    static const QRegularExpression named(QStringLiteral(R"(^(\d{1,2})\s*[,/.\- ]\s*([A-Za-z]+)\s*[,/.\- ]\s*(\d{4})$)"));
    // The backreference \2 makes the second separator equal the first, so 1/2-2025 is rejected;
    // the day comes first, so 1/2/2025 is 1 February.
    static const QRegularExpression dayFirst(QStringLiteral(R"(^(\d{1,2})([/.\-])(\d{1,2})\2(\d{4})$)"));
    static const QRegularExpression yearFirst(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    // Trimming matters because every pattern is anchored with ^ and $.
    const QString t = text.trimmed();
    if (const auto m = named.match(t); m.hasMatch()) {
        const int month = monthNumber(m.captured(2));
        // An unknown month name returns at once; the numeric patterns below could not match
        // letters in any case.
        return month ? within(QDate(m.captured(3).toInt(), month, m.captured(1).toInt())) : QDate();
    }
    if (const auto m = dayFirst.match(t); m.hasMatch())
        return within(QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt()));
    if (const auto m = yearFirst.match(t); m.hasMatch())
        return within(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
    return {};
}

} // namespace aldmere
