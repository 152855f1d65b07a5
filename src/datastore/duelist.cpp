#include "duelist.h"

#include "conventions.h"
#include "database.h"
#include "datadirectory.h"
#include "sqldialect.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace aldmere {

namespace {

const QString sortableFormat = QStringLiteral("yyyy,MM,dd");

// One kind of due date in one table. The query returns, in this order: the
// entry's ID, the record's ID1 (or null), the reference, the name, the title
// of what is due (or null), for whom, the sortable date.
struct DueSource {
    Section section;
    DueItem::Kind kind;
    QString table;      // where the date is
    QString dateField;  // sortable, YYYY,MM,DD
    QString doneField;  // a record with it filled in is done; empty where none
    QString titleField; // empty: the kind's own word
    QString forField;   // of the entry row where forOnEntry, else of the record
    bool forOnEntry;
    QString nameField;  // of the entry row
    bool onEntryRow;    // the date is on the entry row itself
};

QList<DueSource> sources()
{
    const QString action = QStringLiteral("Action");
    return {
        {Section::Human, DueItem::Kind::Training, QStringLiteral("Training"), QStringLiteral("Trained_By_Date_"),
         QStringLiteral("Training_Date_Completed"), QStringLiteral("Training_Course_Title"),
         QStringLiteral("Title_Init_Surname"), true, QStringLiteral("Title_Init_Surname"), false},
        {Section::Human, DueItem::Kind::Assessment, QStringLiteral("Details"), QStringLiteral("Assessed_Next_"), {}, {},
         QStringLiteral("Assessed_By"), true, QStringLiteral("Title_Init_Surname"), true},
        {Section::Risk, DueItem::Kind::Action, action, QStringLiteral("Action_By_Date_"),
         QStringLiteral("Action_Date_Completed"), QStringLiteral("Action_Title"), QStringLiteral("Action_By"), false,
         QStringLiteral("Risk_Description"), false},
        {Section::Risk, DueItem::Kind::Assessment, QStringLiteral("Detail"), QStringLiteral("Assessed_Next_"), {}, {},
         QStringLiteral("Assessed_By"), true, QStringLiteral("Risk_Description"), true},
        {Section::COSHH, DueItem::Kind::Review, QStringLiteral("Details"), QStringLiteral("Next_Review_Date_"), {}, {},
         QStringLiteral("Review_By"), true, QStringLiteral("Substance_Name"), true},
        {Section::Event, DueItem::Kind::Action, action, QStringLiteral("Action_By_Date_"),
         QStringLiteral("Action_Date_Completed"), QStringLiteral("Action_Title"), QStringLiteral("Action_By"), false,
         QStringLiteral("Description_of_Event"), false},
    };
}

// YYYY,MM,DD by hand: a parse by format string costs more than the query.
QDate sortableDate(const QString &text)
{
    if (text.size() != 10 || text[4] != QLatin1Char(',') || text[7] != QLatin1Char(','))
        return {};
    bool y = false, m = false, d = false;
    const QDate date(QStringView(text).left(4).toInt(&y), QStringView(text).mid(5, 2).toInt(&m),
                     QStringView(text).mid(8, 2).toInt(&d));
    return y && m && d ? date : QDate();
}

QString kindWord(DueItem::Kind kind)
{
    switch (kind) {
    case DueItem::Kind::Action: return QStringLiteral("action");
    case DueItem::Kind::Assessment: return QStringLiteral("assessment");
    case DueItem::Kind::Review: return QStringLiteral("review");
    case DueItem::Kind::Training: return QStringLiteral("course");
    }
    return {};
}

QString sql(const SqlDialect &d, const DueSource &s)
{
    const SectionInfo &info = sectionInfo(s.section);
    auto q = [&d](const QString &name) { return d.quoteIdentifier(name); };
    const QString row = s.onEntryRow ? QStringLiteral("e") : QStringLiteral("r");
    QString text = QStringLiteral("SELECT e.%1, %2, e.%3, e.%4, %5, %6, %7.%8 FROM %9 e")
                       .arg(q(QStringLiteral("ID")), s.onEntryRow ? QStringLiteral("NULL") : QStringLiteral("r.") + q(QStringLiteral("ID1")),
                            q(info.referenceField), q(s.nameField),
                            s.titleField.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("r.") + q(s.titleField),
                            (s.forOnEntry ? QStringLiteral("e.") : QStringLiteral("r.")) + q(s.forField), row, q(s.dateField), q(info.entryTable));
    if (!s.onEntryRow)
        text += QStringLiteral(" JOIN %1 r ON r.%2 = e.%2").arg(q(s.table), q(QStringLiteral("ID")));
    // Empty dates sort below any date, so "> ''" leaves out the undated.
    text += QStringLiteral(" WHERE %1.%2 > '' AND %1.%2 <= ?").arg(row, q(s.dateField));
    if (!s.doneField.isEmpty())
        text += QStringLiteral(" AND (r.%1 IS NULL OR r.%1 = '')").arg(q(s.doneField));
    return text;
}

} // namespace

std::optional<QList<DueItem>> readDueItems(const DataDirectory &dir, const QDate &today, int horizonDays,
                                           QString *error)
{
    const QString until = today.addDays(horizonDays).toString(sortableFormat);
    QList<DueItem> items;
    std::unique_ptr<Database> db;
    DbFile openFile = DbFile::Data;
    for (const DueSource &s : sources()) {
        const SectionInfo &info = sectionInfo(s.section);
        if (!db || openFile != info.file) {
            db = dir.open(info.file, Database::Mode::ReadOnly, error);
            if (!db)
                return std::nullopt;
            openFile = info.file;
        }
        QSqlQuery q(db->connection());
        q.setForwardOnly(true);
        bool ok = q.prepare(sql(db->dialect(), s));
        q.addBindValue(until);
        ok = ok && q.exec();
        if (!ok) {
            *error = db->describe(q.lastError());
            return std::nullopt;
        }
        while (q.next()) {
            const QDate date = sortableDate(q.value(6).toString());
            if (!date.isValid())
                continue; // not a date the views write; nothing to judge by
            DueItem item;
            item.section = s.section;
            item.kind = s.kind;
            item.entryId = q.value(0).toLongLong();
            item.recordId = q.value(1).isNull() ? -1 : q.value(1).toLongLong();
            item.reference = q.value(2).toString();
            item.name = q.value(3).toString();
            item.what = s.titleField.isEmpty() ? kindWord(s.kind) : q.value(4).toString();
            item.forWhom = q.value(5).toString();
            item.date = date;
            item.days = int(today.daysTo(date));
            items << item;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DueItem &a, const DueItem &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.section != b.section)
            return a.section < b.section;
        return a.reference < b.reference;
    });
    return items;
}

QString dueSummary(const QList<DueItem> &items, int horizonDays)
{
    const DueItem::Kind kinds[] = {DueItem::Kind::Action, DueItem::Kind::Assessment, DueItem::Kind::Review,
                                   DueItem::Kind::Training};
    QStringList overdue, due;
    for (const DueItem::Kind kind : kinds) {
        const auto late = std::count_if(items.begin(), items.end(),
                                        [kind](const DueItem &i) { return i.kind == kind && i.overdue(); });
        const auto soon = std::count_if(items.begin(), items.end(),
                                        [kind](const DueItem &i) { return i.kind == kind && !i.overdue(); });
        auto counted = [kind](qsizetype n) {
            return QStringLiteral("%1 %2%3").arg(n).arg(kindWord(kind), n == 1 ? QString() : QStringLiteral("s"));
        };
        if (late > 0)
            overdue << counted(late) + QStringLiteral(" overdue");
        if (soon > 0)
            due << counted(soon) + QStringLiteral(" due in %1 days").arg(horizonDays);
    }
    return (overdue + due).join(QStringLiteral(", "));
}

QStringList dueCaptions()
{
    return {QStringLiteral("Section"), QStringLiteral("Reference"), QStringLiteral("Name"), QStringLiteral("Due"),
            QStringLiteral("For"),     QStringLiteral("Date"),      QStringLiteral("Days")};
}

QStringList dueCells(const DueItem &item)
{
    return {sectionInfo(item.section).name, item.reference, item.name, item.what, item.forWhom,
            DatePair::fromDate(item.date).display, dueDaysText(item.days)};
}

QString dueDaysText(int days)
{
    if (days < 0)
        return days == -1 ? QStringLiteral("Overdue 1 day") : QStringLiteral("Overdue %1 days").arg(-days);
    if (days == 0)
        return QStringLiteral("Due today");
    return days == 1 ? QStringLiteral("1 day left") : QStringLiteral("%1 days left").arg(days);
}

namespace dueHorizon {

QString fileName() { return QStringLiteral("Due.dat"); }

int read(const QString &dataDirectory)
{
    QFile file(QDir(dataDirectory).filePath(fileName()));
    if (!file.open(QIODevice::ReadOnly))
        return defaultDays;
    bool ok = false;
    const int days = QString::fromUtf8(file.read(32)).trimmed().toInt(&ok);
    return ok && days >= 0 && days <= maximumDays ? days : defaultDays;
}

bool write(const QString &dataDirectory, int days, QString *error)
{
    const QString path = QDir(dataDirectory).filePath(fileName());
    QSaveFile file(path);
    if (days < 0 || days > maximumDays) {
        *error = QStringLiteral("The days ahead are 0 to %1").arg(maximumDays);
        return false;
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(days) + "\r\n") < 0 || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace dueHorizon

} // namespace aldmere
