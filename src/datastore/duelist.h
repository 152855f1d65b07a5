#pragma once

#include "fielddef.h"
#include "sections.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace aldmere {

class DataDirectory;
class SqlDialect;

// One thing due by a date: an action, an assessment, a substance review or a
// training course.
struct DueItem {
    enum class Kind { Action, Assessment, Review, Training };
    Section section = Section::Risk;
    Kind kind = Kind::Action;
    int date = 0;         // YYYYMMDD
    int days = 0;         // days left; below zero, days overdue
    qint64 entryId = -1;  // the entry's ID
    qint64 recordId = -1; // the action's or training record's ID1; -1 for the others

    bool overdue() const { return days < 0; }

    // The line's texts, valid while this item or a copy of it lives; their
    // toString() for a text of its own.
    QStringView reference() const { return text(Reference); }
    QStringView name() const { return text(Name); }       // the entry's name or title
    QStringView what() const { return text(What); }       // the action or course title, "assessment" or "review"
    QStringView forWhom() const { return text(ForWhom); } // Action_By, the person trained, Assessed_By or Review_By

private:
    friend class DueLineTexts;
    // The texts of all the lines read from one source lie one after another
    // in blocks that never move, which their items share: a string per text
    // made the list's reading mostly allocations.
    struct Texts;
    enum Text { Reference, Name, What, ForWhom };
    QStringView text(Text which) const { return m_views[which]; }
    std::shared_ptr<const Texts> m_texts;
    std::array<QStringView, 4> m_views{}; // by Text, into m_texts
};

// What is due across the four sections: dates that have passed (not done, for
// actions and training) or fall within `horizonDays` of `today`, read from the
// sortable date fields; sorted by date (overdue first), then section,
// reference, kind and record.
std::optional<QList<DueItem>> readDueItems(const DataDirectory &dir, const QDate &today, int horizonDays,
                                           QString *error);

// The SELECTs the list is read with, in the order read, each with the file
// it reads, the table and index it finds its rows by, and one bound value:
// the last date wanted, YYYY,MM,DD. For measuring the list against its bare
// queries, and for their plans.
struct DueSelect {
    DbFile file;
    QString sql;
    QString table;
    IndexDef index;
};
QList<DueSelect> dueSelects(const SqlDialect &dialect);

// The indexes a table of a file needs for the list: the date, then every
// other field the list reads from that row, so that the rows themselves are
// never read. Of actions and training only the rows not done, whose done
// field is empty: the done ones, most of them, are never stepped over.
QList<IndexDef> dueIndexes(DbFile file, const QString &table);

// How many lines of each kind the list has, overdue and not, by DueItem::Kind.
struct DueCounts {
    std::array<qsizetype, 4> overdue{};
    std::array<qsizetype, 4> soon{};
    bool operator==(const DueCounts &) const = default;
};
DueCounts countDue(const QList<DueItem> &items);
// The same counts without reading the lines: the list's rows counted by
// date, through the same indexes.
std::optional<DueCounts> readDueCounts(const DataDirectory &dir, const QDate &today, int horizonDays, QString *error);

// The notice after start-up: "7 actions overdue, 3 reviews due in 30 days";
// empty when nothing is due.
QString dueSummary(const DueCounts &counts, int horizonDays);

// The columns of the list, in views and printed lists alike.
QStringList dueCaptions(); // Section, Reference, Name, Due, For, Date, Days
QStringList dueCells(const DueItem &item);
// One of them: what the views show, cell by cell as they are drawn.
QString dueCell(const DueItem &item, int column);
constexpr int dueColumnCount = 7;
constexpr int dueDaysColumn = 6;

// "Overdue 3 days", "Due today", "12 days left".
QString dueDaysText(int days);

// The horizon is kept in the data set, in a file beside the database files,
// so that every user of the set sees the same list.
namespace dueHorizon {
constexpr int defaultDays = 30;
constexpr int maximumDays = 3650;
QString fileName(); // "Due.dat"
int read(const QString &dataDirectory);
bool write(const QString &dataDirectory, int days, QString *error);
} // namespace dueHorizon

} // namespace aldmere
