#pragma once

#include <QChar>
#include <QDate>
#include <QString>

namespace aldmere {

// Section letter followed by the ID padded with zeros to twelve digits;
// an ID of more than twelve digits gives referenceLimitReached().
QString referenceCode(QChar letter, qint64 id);
QString referenceLimitReached();

// "J" (injured) or "W" (witness) followed by the row number padded to eight digits.
QString personReference(QChar letter, qint64 idList);

// A date as it is stored: shown as DD,Mon,YYYY and sorted as YYYY,MM,DD, with
// English month names whatever the machine's language.
struct DatePair {
    QString display;
    QString sortable;

    static DatePair fromDate(const QDate &date);
    static DatePair empty() { return {QString(QLatin1String("")), QString(QLatin1String(""))}; }
    // The date a display text stands for, or an invalid date.
    static QDate parseDisplay(const QString &display);
};

// Name fields of a Human entry, composed from the boxes as they stand, untrimmed.
struct HumanNames {
    QString surnameFirstnameTitle;  // Surname_Firstname_Title: the browse order
    QString titleInitSurname;       // Title_Init_Surname
    QString titleInitSurnameNumber; // Title_Init_Surname_Number
};
HumanNames deriveHumanNames(const QString &title, const QString &firstName, const QString &lastName,
                            const QString &employeeNumber);

// Values of the marker field Ostrel.
namespace ostrel {
inline const QString added = QStringLiteral("Add");
inline const QString resorting = QStringLiteral("cur"); // the Human entry being re-sorted
} // namespace ostrel

} // namespace aldmere
