/*
 * Formats and parses the text conventions of stored records: reference codes made of a letter and
 * a zero-padded number, dates as both a display text and a sortable text, and combined name fields
 * built from a person's title, names and number.
 */
#include "conventions.h"

#include <QStringList>

namespace aldmere {

namespace {
// fromDate writes these month names and parseDisplay matches them without regard to case.
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString padded(QChar letter, qint64 number, int digits)
{
    return letter + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}
} // namespace

QString referenceLimitReached() { return QStringLiteral("Limit Reached"); }

// The limit is by digit count: 42 gives "R000000000042" for letter 'R', and any id of 13 or more
// digits gives "Limit Reached".
QString referenceCode(QChar letter, qint64 id)
{
    if (QString::number(id).size() > 12)
        return referenceLimitReached();
    return padded(letter, id, 12);
}

QString personReference(QChar letter, qint64 idList) { return padded(letter, idList, 8); }

// 5 March 2021 gives the display text "05,Mar,2021" and the sortable text "2021,03,05", whose text
// order matches date order.
DatePair DatePair::fromDate(const QDate &date)
{
    if (!date.isValid())
        return empty();
    return {QStringLiteral("%1,%2,%3")
                .arg(date.day(), 2, 10, QLatin1Char('0'))
                .arg(QLatin1String(kMonths[date.month() - 1]))
                .arg(date.year(), 4, 10, QLatin1Char('0')),
            QStringLiteral("%1,%2,%3")
                .arg(date.year(), 4, 10, QLatin1Char('0'))
                .arg(date.month(), 2, 10, QLatin1Char('0'))
                .arg(date.day(), 2, 10, QLatin1Char('0'))};
}

// Needs exactly three comma-separated parts. An unknown month name or a non-numeric day or year
// gives a null QDate, and an impossible date such as "31,Feb,2021" gives an invalid one.
QDate DatePair::parseDisplay(const QString &display)
{
    const QStringList parts = display.trimmed().split(QLatin1Char(','));
    if (parts.size() != 3)
        return {};
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (parts[1].trimmed().compare(QLatin1String(kMonths[m]), Qt::CaseInsensitive) == 0)
            month = m + 1;
    }
    bool dayOk = false, yearOk = false;
    const int day = parts[0].trimmed().toInt(&dayOk);
    const int year = parts[2].trimmed().toInt(&yearOk);
    if (!dayOk || !yearOk || month == 0)
        return {};
    return QDate(year, month, day);
}

// "Mr", "Alan", "Kerr" and "H000000000007" give "Kerr Alan Mr", "Mr A Kerr" and "Mr A Kerr
// H000000000007". An empty first name leaves two adjacent spaces.
HumanNames deriveHumanNames(const QString &title, const QString &firstName, const QString &lastName,
                            const QString &employeeNumber)
{
    const QString blank = QStringLiteral(" ");
    const QString initial = firstName.left(1);
    HumanNames n;
    n.surnameFirstnameTitle = lastName + blank + firstName + blank + title;
    n.titleInitSurname = title + blank + initial + blank + lastName;
    n.titleInitSurnameNumber = n.titleInitSurname + blank + employeeNumber;
    return n;
}

} // namespace aldmere
