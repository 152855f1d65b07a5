#include "duelist.h"

#include "conventions.h"
#include "database.h"
#include "datadirectory.h"
#include "sqldialect.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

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

// YYYY,MM,DD as YYYYMMDD, or 0 where it is not a date the views write.
// By hand, from the text as read: the list reads tens of thousands of them.
template <typename Char>
int sortableDate(const Char *text, qsizetype size)
{
    if (size != 10 || text[4] != ',' || text[7] != ',')
        return 0;
    int value = 0;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const auto c = text[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + int(c - '0');
    }
    return QDate::isValid(value / 10000, value / 100 % 100, value % 100) ? value : 0;
}

// Days since a fixed day, by whole-number arithmetic (the proleptic
// Gregorian calendar, years from 1): differences of it count days.
int dayNumber(int yyyymmdd)
{
    int y = yyyymmdd / 10000;
    const int m = yyyymmdd / 100 % 100;
    const int d = yyyymmdd % 100;
    if (m <= 2)
        --y; // count from March, so that the leap day ends the year
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

int yyyymmdd(const QDate &date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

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

// The index a source's rows are found by: its date, then every other field
// its query reads from the row; of the rows not done only, where it has a
// done field.
IndexDef indexOf(const DueSource &s)
{
    const SectionInfo &info = sectionInfo(s.section);
    QStringList fields{s.dateField};
    if (s.onEntryRow) {
        fields << info.referenceField << s.nameField << s.forField;
    } else {
        fields << QStringLiteral("ID"); // ID1, the counter, is the row key every index holds
        if (!s.titleField.isEmpty())
            fields << s.titleField;
        if (!s.forOnEntry)
            fields << s.forField;
    }
    // Last, as it is empty in every row of the index: read from it, not from the row.
    if (!s.doneField.isEmpty())
        fields << s.doneField;
    fields.removeDuplicates();
    return {fields, s.doneField};
}

// The lines of one source; with `counts`, the number of them by date instead:
// the same rows, through the same index, with nothing read but the date.
QString sql(const SqlDialect &d, const DueSource &s, bool counts = false)
{
    const SectionInfo &info = sectionInfo(s.section);
    auto q = [&d](const QString &name) { return d.quoteIdentifier(name); };
    const QString date = (s.onEntryRow ? QStringLiteral("e.") : QStringLiteral("r.")) + q(s.dateField);
    QString text = counts ? QStringLiteral("SELECT %1, COUNT(*) FROM %2 e").arg(date, q(info.entryTable))
                          : QStringLiteral("SELECT e.%1, %2, e.%3, e.%4, %5, %6, %7 FROM %8 e")
                                .arg(q(QStringLiteral("ID")),
                                     s.onEntryRow ? QStringLiteral("NULL") : QStringLiteral("r.") + q(QStringLiteral("ID1")),
                                     q(info.referenceField), q(s.nameField),
                                     s.titleField.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("r.") + q(s.titleField),
                                     (s.forOnEntry ? QStringLiteral("e.") : QStringLiteral("r.")) + q(s.forField), date,
                                     q(info.entryTable));
    if (!s.onEntryRow)
        text += QStringLiteral(" JOIN %1 r ON r.%2 = e.%2").arg(q(s.table), q(QStringLiteral("ID")));
    // Empty dates sort below any date, so "> ''" leaves out the undated.
    text += QStringLiteral(" WHERE %1 > '' AND %1 <= ?").arg(date);
    // Word for word the condition of the index of the rows not done.
    if (!s.doneField.isEmpty())
        text += QStringLiteral(" AND ") + d.emptyCondition(QStringLiteral("r.") + q(s.doneField));
    // By date, as the index on it holds the rows: the sources are merged, not sorted.
    text += (counts ? QStringLiteral(" GROUP BY ") : QStringLiteral(" ORDER BY ")) + date;
    return text;
}

// A sortable date as YYYYMMDD, or 0, from the text as the engine holds it.
int sortableDate(QAnyStringView text)
{
    return text.visit([](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return sortableDate(view.utf16(), view.size());
        else
            return sortableDate(view.data(), view.size());
    });
}

// Widens `size` bytes to as many UTF-16 units; true if all were ASCII, read
// so as UTF-8 decoding would read them. In blocks of a fixed size, which the
// compiler makes vector steps of.
template <int Block>
uchar widenBlocks(const char *__restrict in, qsizetype &done, qsizetype size, char16_t *__restrict out)
{
    uchar all = 0;
    for (; done + Block <= size; done += Block) {
        for (int i = 0; i < Block; ++i) {
            const uchar c = uchar(in[done + i]);
            out[done + i] = c;
            all |= c;
        }
    }
    return all;
}

bool widenAscii(const char *in, qsizetype size, char16_t *out)
{
    qsizetype done = 0;
    const uchar all = widenBlocks<16>(in, done, size, out) | widenBlocks<4>(in, done, size, out)
        | widenBlocks<1>(in, done, size, out);
    return all < 0x80;
}

} // namespace

struct DueItem::Texts {
    std::vector<std::unique_ptr<char16_t[]>> blocks;
};

// Writes the texts of a source's lines, as they are read, into blocks the
// lines share: a block, once begun, never moves, so the views into it hold.
class DueLineTexts
{
public:
    // `word`: what is due, for a source with no title field; kept once.
    explicit DueLineTexts(const QString &word)
        : m_texts(std::make_shared<DueItem::Texts>()), m_word(append(word)), m_ownWord(!word.isEmpty())
    {
    }

    // The line's texts from the row read: the reference, name, title (or
    // the word) and for whom.
    void writeLine(DueItem &item, const RowReader &rows)
    {
        item.m_texts = m_texts;
        item.m_views[DueItem::Reference] = append(rows.view(2));
        item.m_views[DueItem::Name] = append(rows.view(3));
        item.m_views[DueItem::What] = m_ownWord ? m_word : append(rows.view(4));
        item.m_views[DueItem::ForWhom] = append(rows.view(5));
    }

private:
    static constexpr qsizetype blockUnits = 16384;

    // Room for `units` after what is written, in one block.
    char16_t *room(qsizetype units)
    {
        if (m_free < units) {
            m_free = std::max(units, blockUnits);
            m_next = m_texts->blocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(size_t(m_free))).get();
        }
        return m_next;
    }

    QStringView take(qsizetype units)
    {
        const QStringView written(m_next, units);
        m_next += units;
        m_free -= units;
        return written;
    }

    QStringView append(QAnyStringView text)
    {
        return text.visit([this](auto view) {
            using View = decltype(view);
            if constexpr (std::is_same_v<View, QUtf8StringView>) {
                // Mostly ASCII, widened in place; else as every other text
                // of the program is read, never to more units than bytes.
                char16_t *out = room(view.size());
                if (widenAscii(view.data(), view.size(), out))
                    return take(view.size());
                const QString decoded = QString::fromUtf8(view.data(), view.size());
                std::copy_n(decoded.utf16(), decoded.size(), out);
                return take(decoded.size());
            } else if constexpr (std::is_same_v<View, QStringView>) {
                std::copy_n(view.utf16(), view.size(), room(view.size()));
                return take(view.size());
            } else {
                return append(view.toString());
            }
        });
    }

    std::shared_ptr<DueItem::Texts> m_texts;
    char16_t *m_next = nullptr;
    qsizetype m_free = 0;
    QStringView m_word;
    bool m_ownWord;
};

namespace {

// Runs each source's query, a file opened once for the sources it holds, and
// hands its rows, before the first, to `read`; false on an error of either.
bool forEachSource(const DataDirectory &dir, const QString &until, bool counts, QString *error,
                   const std::function<void(qsizetype source, const DueSource &s, RowReader &rows)> &read)
{
    std::unique_ptr<Database> db;
    DbFile openFile = DbFile::Data;
    const QList<DueSource> all = sources();
    for (qsizetype source = 0; source < all.size(); ++source) {
        const DueSource &s = all[source];
        const SectionInfo &info = sectionInfo(s.section);
        if (!db || openFile != info.file) {
            db = dir.open(info.file, Database::Mode::ReadOnly, error);
            if (!db)
                return false;
            openFile = info.file;
        }
        const std::unique_ptr<RowReader> rows = db->dialect().rowReader(db->connection());
        QSqlError why;
        if (!rows->run(sql(db->dialect(), s, counts), {until}, &why)) {
            *error = db->describe(why);
            return false;
        }
        read(source, s, *rows);
        if (rows->lastError().isValid()) {
            *error = db->describe(rows->lastError());
            return false;
        }
    }
    return true;
}

// The order of the list: by date, then section, reference, source (in the
// order of sources()) and record.
bool listedBefore(const DueItem &a, size_t sourceA, const DueItem &b, size_t sourceB)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (a.section != b.section)
        return a.section < b.section;
    if (const int c = a.reference().compare(b.reference()); c != 0)
        return c < 0;
    if (sourceA != sourceB)
        return sourceA < sourceB;
    return a.recordId < b.recordId;
}

// One source's lines, read by date, in the list's order: the lines of each
// date put in order among themselves.
void sortSourceLines(std::vector<DueItem> &lines)
{
    auto byDate = [](const DueItem &a, const DueItem &b) { return a.date < b.date; };
    // An engine that orders the date texts otherwise is put right.
    if (!std::is_sorted(lines.begin(), lines.end(), byDate))
        std::stable_sort(lines.begin(), lines.end(), byDate);
    for (auto day = lines.begin(); day != lines.end();) {
        const int date = day->date;
        const auto next = std::find_if(day, lines.end(), [date](const DueItem &i) { return i.date != date; });
        // Mostly in order already: the index holds a date's rows by reference
        // or by entry, which rarely differ.
        auto inOrder = [](const DueItem &a, const DueItem &b) { return listedBefore(a, 0, b, 0); };
        if (next - day > 1 && !std::is_sorted(day, next, inOrder))
            std::sort(day, next, inOrder);
        day = next;
    }
}

// The sources' lines, each in the list's order, as one list.
QList<DueItem> mergeSourceLines(std::vector<std::vector<DueItem>> lines)
{
    qsizetype total = 0;
    for (const auto &l : lines)
        total += qsizetype(l.size());
    QList<DueItem> merged;
    merged.reserve(total);
    std::vector<size_t> next(lines.size(), 0);
    for (;;) {
        // Six sources at most: the first of their next lines by a look at each.
        size_t first = lines.size();
        for (size_t s = 0; s < lines.size(); ++s) {
            if (next[s] < lines[s].size()
                && (first == lines.size() || listedBefore(lines[s][next[s]], s, lines[first][next[first]], first)))
                first = s;
        }
        if (first == lines.size())
            return merged;
        merged.append(std::move(lines[first][next[first]++]));
    }
}

const DueItem::Kind allKinds[] = {DueItem::Kind::Action, DueItem::Kind::Assessment, DueItem::Kind::Review,
                                  DueItem::Kind::Training};

} // namespace

QList<DueSelect> dueSelects(const SqlDialect &dialect)
{
    QList<DueSelect> selects;
    for (const DueSource &s : sources())
        selects.append({sectionInfo(s.section).file, sql(dialect, s), s.table, indexOf(s)});
    return selects;
}

QList<IndexDef> dueIndexes(DbFile file, const QString &table)
{
    QList<IndexDef> indexes;
    for (const DueSource &s : sources()) {
        if (sectionInfo(s.section).file == file && s.table.compare(table, Qt::CaseInsensitive) == 0)
            indexes << indexOf(s);
    }
    return indexes;
}

std::optional<QList<DueItem>> readDueItems(const DataDirectory &dir, const QDate &today, int horizonDays,
                                           QString *error)
{
    const QString until = today.addDays(horizonDays).toString(sortableFormat);
    const int todayNumber = dayNumber(yyyymmdd(today));
    // Each source's lines in the list's order, then merged.
    std::vector<std::vector<DueItem>> read(size_t(sources().size()));
    const bool ok = forEachSource(dir, until, false, error, [&](qsizetype source, const DueSource &s, RowReader &rows) {
        DueLineTexts texts(s.titleField.isEmpty() ? kindWord(s.kind) : QString());
        std::vector<DueItem> &lines = read[size_t(source)];
        while (rows.next()) {
            const int date = sortableDate(rows.view(6));
            if (date == 0)
                continue; // not a date the views write; nothing to judge by
            DueItem &item = lines.emplace_back();
            item.section = s.section;
            item.kind = s.kind;
            item.entryId = rows.number(0);
            item.recordId = rows.isNull(1) ? -1 : rows.number(1);
            texts.writeLine(item, rows);
            item.date = date;
            item.days = dayNumber(date) - todayNumber;
        }
        sortSourceLines(lines);
    });
    if (!ok)
        return std::nullopt;
    return mergeSourceLines(std::move(read));
}

DueCounts countDue(const QList<DueItem> &items)
{
    DueCounts counts;
    for (const DueItem &i : items)
        ++(i.overdue() ? counts.overdue : counts.soon)[size_t(i.kind)];
    return counts;
}

std::optional<DueCounts> readDueCounts(const DataDirectory &dir, const QDate &today, int horizonDays, QString *error)
{
    const QString until = today.addDays(horizonDays).toString(sortableFormat);
    const int todayNumber = dayNumber(yyyymmdd(today));
    DueCounts counts;
    const bool ok = forEachSource(dir, until, true, error, [&](qsizetype, const DueSource &s, RowReader &rows) {
        while (rows.next()) {
            const int date = sortableDate(rows.view(0));
            if (date == 0)
                continue; // left out of the list alike
            const bool overdue = dayNumber(date) < todayNumber;
            (overdue ? counts.overdue : counts.soon)[size_t(s.kind)] += rows.number(1);
        }
    });
    if (!ok)
        return std::nullopt;
    return counts;
}

QString dueSummary(const DueCounts &counts, int horizonDays)
{
    QStringList overdue, due;
    for (const DueItem::Kind kind : allKinds) {
        const qsizetype late = counts.overdue[size_t(kind)];
        const qsizetype soon = counts.soon[size_t(kind)];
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
    QStringList cells;
    cells.reserve(dueColumnCount);
    for (int c = 0; c < dueColumnCount; ++c)
        cells << dueCell(item, c);
    return cells;
}

QString dueCell(const DueItem &item, int column)
{
    switch (column) {
    case 0: return sectionInfo(item.section).name;
    case 1: return item.reference().toString();
    case 2: return item.name().toString();
    case 3: return item.what().toString();
    case 4: return item.forWhom().toString();
    case 5: return DatePair::fromDate(QDate(item.date / 10000, item.date / 100 % 100, item.date % 100)).display;
    case dueDaysColumn: return dueDaysText(item.days);
    }
    return {};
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
    const QString folder = DataDirectory(dataDirectory).filesFolder();
    QFile file(QDir(folder).filePath(fileName()));
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly))
        return defaultDays;
    bool ok = false;
    const int days = QString::fromUtf8(file.read(32)).trimmed().toInt(&ok);
    return ok && days >= 0 && days <= maximumDays ? days : defaultDays;
}

bool write(const QString &dataDirectory, int days, QString *error)
{
    const QString folder = DataDirectory(dataDirectory).filesFolder();
    if (folder.isEmpty()) {
        *error = DataDirectory(dataDirectory).noFilesFolder();
        return false;
    }
    const QString path = QDir(folder).filePath(fileName());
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
