#pragma once

#include <QDate>
#include <QString>

namespace aldmere {

// The years a date may fall in, typed or picked.
inline constexpr int firstDateYear = 1900;
inline constexpr int lastDateYear = 3000;

// The date a user typed, in the stored form DD,Mon,YYYY (any case, the month
// name also in full) or the forms users type: day first as the stored dates
// are (1/2/2025, 01.02.2025, 1-2-2025) and 2025-02-01. The year has four
// digits. An invalid date for anything else.
QDate parseTypedDate(const QString &text);

} // namespace aldmere
