/*
 * Reads a report layout from JSON and then binds it to the stored database schema. parseLayout()
 * checks the document's shape only and builds a ReportLayout, and resolveLayout() then finds the
 * database file, its tables and fields by case-insensitive name, rewrites each name to its stored
 * spelling and marks date columns. Callers parse first and resolve after, since resolving relies
 * on the rules parsing enforces, such as rows naming a many table. printHeaderFields() and
 * printHeaderCaption() keep two parallel lists that give the header fields a layout may name and
 * their printed captions.
 */
#include "reportlayout.h"

#include "fielddef.h"
#include "schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace aldmere {

namespace {

// parseLayout() accepts a document only when its "aldmereReport" value equals this.
constexpr int formatVersion = 1;

// Sets the message and returns false, so every check can end with `return fail(...)`.
bool fail(QString *error, const QString &why)
{
    *error = why;
    return false;
}

// Accepts a string with exactly one dot and text on both sides: "Details.Site" passes, while
// ".Site", "Details.", "A.B.C" and non-strings fail.
bool fieldRef(const QJsonValue &value, const QString &where, LayoutField *out, QString *error)
{
    const QString text = value.toString();
    const int dot = text.indexOf(QLatin1Char('.'));
    if (!value.isString() || dot <= 0 || dot == text.size() - 1 || text.indexOf(QLatin1Char('.'), dot + 1) >= 0)
        return fail(error, QStringLiteral("%1: a field is written \"Table.Field\"").arg(where));
    out->table = text.left(dot);
    out->field = text.mid(dot + 1);
    return true;
}

// A missing key is no error and leaves out unchanged; otherwise every item must be a non-empty
// string. Items before a bad one are already appended when it fails.
bool stringList(const QJsonObject &doc, const char *key, QStringList *out, QString *error)
{
    const QJsonValue v = doc.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isArray())
        return fail(error, QStringLiteral("\"%1\" must be a list of names").arg(QLatin1String(key)));
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isString() || item.toString().isEmpty())
            return fail(error, QStringLiteral("\"%1\" must be a list of names").arg(QLatin1String(key)));
        out->append(item.toString());
    }
    return true;
}

// Each item must be an object with a "field" in Table.Field form; the caption defaults to the
// field name, width is optional, and align defaults to left. Errors name the item by its 1-based
// position, as in "columns" item 2.
bool columnList(const QJsonObject &doc, const char *key, QList<LayoutColumn> *out, QString *error)
{
    const QJsonValue v = doc.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isArray())
        return fail(error, QStringLiteral("\"%1\" must be a list of columns").arg(QLatin1String(key)));
    const QJsonArray items = v.toArray();
    for (int i = 0; i < items.size(); ++i) {
        const QString where = QStringLiteral("\"%1\" item %2").arg(QLatin1String(key)).arg(i + 1);
        if (!items.at(i).isObject())
            return fail(error, where + QStringLiteral(": a column is an object"));
        const QJsonObject c = items.at(i).toObject();
        LayoutColumn column;
        if (!fieldRef(c.value(QLatin1String("field")), where, &column.source, error))
            return false;
        column.caption = c.value(QLatin1String("caption")).toString(column.source.field);
        const QJsonValue width = c.value(QLatin1String("width"));
        if (!width.isUndefined()) {
            // A width must be a JSON number from 1 to 1000 and is truncated to an int, so 12.7
            // becomes 12.
            const double w = width.toDouble(-1);
            if (!width.isDouble() || w < 1 || w > 1000)
                return fail(error, where + QStringLiteral(": \"width\" must be a number from 1 to 1000"));
            column.width = int(w);
        }
        const QString align = c.value(QLatin1String("align")).toString(QStringLiteral("left"));
        if (align == QLatin1String("left"))
            column.align = LayoutColumn::Align::Left;
        else if (align == QLatin1String("center"))
            column.align = LayoutColumn::Align::Center;
        else if (align == QLatin1String("right"))
            column.align = LayoutColumn::Align::Right;
        else
            return fail(error, where + QStringLiteral(": \"align\" is left, center or right"));
        out->append(column);
    }
    return true;
}

// The stored spelling of a name in a list, letter case ignored; empty when absent.
QString findName(const QStringList &names, const QString &name)
{
    for (const QString &n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    }
    return {};
}

} // namespace

// Duplicates are not removed here; parseLayout() rejects a layout that names a table twice.
QStringList ReportLayout::tables() const
{
    return QStringList{entryTable} + join + many;
}

bool ReportLayout::isMany(const QString &table) const { return !findName(many, table).isEmpty(); }

// Builds into the local l and copies it to *layout only when every check passes, so a failed parse
// leaves the caller's layout untouched.
bool parseLayout(const QByteArray &json, ReportLayout *layout, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(error, QStringLiteral("not a valid layout document: %1 at character %2")
                               .arg(parseError.errorString())
                               .arg(parseError.offset));
    if (!doc.isObject())
        return fail(error, QStringLiteral("not a valid layout document: an object is expected"));
    const QJsonObject o = doc.object();
    // A missing or non-integer value reads as -1 and never matches.
    if (o.value(QLatin1String("aldmereReport")).toInt(-1) != formatVersion)
        return fail(error, QStringLiteral("not a report layout of this program (\"aldmereReport\": %1 expected)")
                               .arg(formatVersion));

    ReportLayout l;
    l.database = o.value(QLatin1String("database")).toString();
    l.entryTable = o.value(QLatin1String("entry")).toString();
    if (l.database.isEmpty())
        return fail(error, QStringLiteral("\"database\" is missing"));
    if (l.entryTable.isEmpty())
        return fail(error, QStringLiteral("\"entry\" is missing"));
    l.rows = o.value(QLatin1String("rows")).toString();
    // Orientation is optional and defaults to portrait.
    const QString orientation = o.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        return fail(error, QStringLiteral("\"orientation\" is portrait or landscape"));
    l.landscape = orientation == QLatin1String("landscape");
    if (!stringList(o, "join", &l.join, error) || !stringList(o, "many", &l.many, error)
        || !stringList(o, "header", &l.header, error) || !columnList(o, "group", &l.group, error)
        || !columnList(o, "columns", &l.columns, error))
        return false;
    QStringList sort;
    if (!stringList(o, "sort", &sort, error))
        return false;
    // Sort keys are plain strings, each split into table and field by the same rule as column
    // fields.
    for (const QString &s : std::as_const(sort)) {
        LayoutField f;
        if (!fieldRef(s, QStringLiteral("\"sort\""), &f, error))
            return false;
        l.sort.append(f);
    }
    if (l.columns.isEmpty())
        return fail(error, QStringLiteral("\"columns\" is missing or empty"));
    // rows must be one of the many tables, letter case ignored, and group columns need rows.
    if (!l.rows.isEmpty() && !l.isMany(l.rows))
        return fail(error, QStringLiteral("\"rows\" must name a table of \"many\""));
    if (!l.group.isEmpty() && l.rows.isEmpty())
        return fail(error, QStringLiteral("\"group\" needs \"rows\""));
    // Table names are compared without letter case across entry, join and many, so "Details" and
    // "details" count as the same table.
    QStringList seen;
    for (const QString &t : l.tables()) {
        if (!findName(seen, t).isEmpty())
            return fail(error, QStringLiteral("table %1 is named twice").arg(t));
        seen << t;
    }
    *layout = l;
    return true;
}

// Works on the layout in place: on failure, names checked before the failing one may already be
// rewritten, and *definition is set only on success. Among the schema's databases with a matching
// file name, the last match is used.
bool resolveLayout(ReportLayout *layout, const DatabaseDef **definition, QString *error)
{
    const DatabaseDef *db = nullptr;
    for (const DatabaseDef &d : schema::all()) {
        if (d.fileName.compare(layout->database, Qt::CaseInsensitive) == 0)
            db = &d;
    }
    if (!db)
        return fail(error, QStringLiteral("database %1 is not a file of the data directory").arg(layout->database));
    layout->database = db->fileName;

    // Each table must exist in the database and have an ID field; its name is then set to the
    // stored spelling.
    auto storedTable = [&](QString *name) {
        const TableDef *t = db->table(*name);
        if (!t)
            return fail(error, QStringLiteral("%1 has no table %2").arg(db->fileName, *name));
        if (!t->hasField(QStringLiteral("ID")))
            return fail(error, QStringLiteral("table %1 has no ID to join on").arg(*name));
        *name = t->name;
        return true;
    };
    if (!storedTable(&layout->entryTable))
        return false;
    for (QString &t : layout->join) {
        if (!storedTable(&t))
            return false;
    }
    for (QString &t : layout->many) {
        if (!storedTable(&t))
            return false;
    }
    // Found again in the rewritten many list so rows carries the stored spelling; parseLayout()
    // has already checked that it is a many table.
    if (!layout->rows.isEmpty())
        layout->rows = findName(layout->many, layout->rows);

    const QStringList tables = layout->tables();
    auto storedField = [&](LayoutField *f) {
        const QString table = findName(tables, f->table);
        if (table.isEmpty())
            return fail(error, QStringLiteral("table %1 is not among the layout's tables").arg(f->table));
        // The table name came from tables, and each of those passed storedTable(), so db->table()
        // finds it.
        const FieldDef *field = db->table(table)->field(f->field);
        if (!field)
            return fail(error, QStringLiteral("table %1 has no field %2").arg(table, f->field));
        if (field->type == FieldType::Object)
            return fail(error, QStringLiteral("field %1.%2 holds an object and cannot be printed").arg(table, f->field));
        f->table = table;
        f->field = field->name;
        return true;
    };
    // A date is kept twice: the display field and its sortable companion "name_".
    auto isDate = [&](const LayoutField &f) {
        // Example: a field "Due" is a date when its table also has a "Due_" field.
        return db->table(f.table)->hasField(f.field + QLatin1Char('_'));
    };
    for (LayoutColumn &c : layout->group) {
        if (!storedField(&c.source))
            return false;
        c.date = isDate(c.source);
    }
    for (LayoutColumn &c : layout->columns) {
        if (!storedField(&c.source))
            return false;
        c.date = isDate(c.source);
    }
    for (LayoutField &f : layout->sort) {
        if (!storedField(&f))
            return false;
    }
    // Header entries must be print header fields, letter case ignored, and take their listed
    // spelling.
    const QStringList allowed = printHeaderFields();
    for (QString &h : layout->header) {
        const QString stored = findName(allowed, h);
        if (stored.isEmpty())
            return fail(error, QStringLiteral("the print header has no field %1").arg(h));
        h = stored;
    }
    *definition = db;
    return true;
}

// printHeaderCaption() uses the position in this list to pick its caption, so the two lists must
// keep the same order and length, sixteen entries each.
QStringList printHeaderFields()
{
    return {QStringLiteral("Report_Title"),     QStringLiteral("Report_Issue"),  QStringLiteral("Reply_to"),
            QStringLiteral("Company"),          QStringLiteral("Operation"),     QStringLiteral("Time"),
            QStringLiteral("Responsible"),      QStringLiteral("Consulted"),     QStringLiteral("In_Loop"),
            QStringLiteral("SMS"),              QStringLiteral("Start_Condition"), QStringLiteral("Finish_Condition"),
            QStringLiteral("Task_Heading"),     QStringLiteral("Barriers"),      QStringLiteral("Userfield1"),
            QStringLiteral("Userfield2")};
}

// Userfield1 and Userfield2 have empty captions, so headerHtml() captions them from the user
// heading fields; a name not in the list also gives an empty caption.
QString printHeaderCaption(const QString &field)
{
    static const QStringList captions = {
        QStringLiteral("Report Title"),    QStringLiteral("Report Issue"),  QStringLiteral("Report By"),
        QStringLiteral("Company"),         QStringLiteral("Operation"),     QStringLiteral("Time"),
        QStringLiteral("Responsible"),     QStringLiteral("Consulted"),     QStringLiteral("In Loop"),
        QStringLiteral("SMS Interface"),   QStringLiteral("Start Condition"), QStringLiteral("Finish Condition"),
        QStringLiteral("Task Heading"),    QStringLiteral("Barriers"),      QString(),
        QString()};
    const int i = printHeaderFields().indexOf(findName(printHeaderFields(), field));
    return i < 0 ? QString() : captions.at(i);
}

} // namespace aldmere
