#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere {

struct DatabaseDef;

// A field of the layout's tables, "Table.Field".
struct LayoutField {
    QString table;
    QString field;
};

struct LayoutColumn {
    LayoutField source;
    QString caption;
    int width = 10; // relative share of the page width
    enum class Align { Left, Center, Right } align = Align::Left;
    bool date = false; // a DD,Mon,YYYY display field (it has a sortable companion); set on resolving
};

// A report layout (.rpt): our own small JSON document, described in the README.
struct ReportLayout {
    QString database;   // file of the data directory, e.g. "Risk.MDB"
    QString entryTable; // one record per entry: "Details" or "Detail"
    QStringList join;   // one-to-one tables, joined on ID
    QStringList many;   // one-to-many tables (actions, training, injured, witnesses)
    QString rows;       // a many table whose rows are the records; empty: one record per entry
    QList<LayoutColumn> group;   // printed once above each entry's rows
    QList<LayoutColumn> columns; // the detail band
    QList<LayoutField> sort;     // order when the run asks for none, and after its sort
    bool landscape = false;
    QStringList header; // fields of the print header to show, by their Printing names

    // Every table the layout names, the entry table first.
    QStringList tables() const;
    bool isMany(const QString &table) const; // letter case ignored
};

// Reads a layout document; false and *error on anything malformed. Pure: no files, no database.
bool parseLayout(const QByteArray &json, ReportLayout *layout, QString *error);

// Checks the layout against the stored tables: its file, tables and fields
// must exist (letter case ignored), and names are set to their stored spelling.
// *definition is the database file the layout reads.
bool resolveLayout(ReportLayout *layout, const DatabaseDef **definition, QString *error);

// The print header fields a layout may show, by the names Printing stores.
QStringList printHeaderFields();
// The caption a header field is shown with ("Report Issue", ...); the two user
// headings are captioned by their own caption fields.
QString printHeaderCaption(const QString &field);

} // namespace aldmere
