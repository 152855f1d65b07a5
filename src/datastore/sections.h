#pragma once

#include "fielddef.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace aldmere {

class Database;
class Recordset;

enum class Section { Human, Risk, COSHH, Event };

// What every part of the program needs to know about a section's entries.
struct SectionInfo {
    Section section;
    QString name;           // "Human", "Risk", "COSHH", "Event"
    QChar letter;           // of the reference code
    DbFile file;
    QString entryTable;     // "Details" or "Detail"
    QString referenceField; // "Employee_Number", "Risk_Reference", ...
    QString sortField;      // the browse order of the entries
    QStringList detailTables; // one-to-one rows, in order of creation
};

const SectionInfo &sectionInfo(Section section);
const QList<SectionInfo> &allSections();

// The one-to-one detail row of an entry ("ID = " the entry's ID), or null when
// the row is missing or the table cannot be read.
std::unique_ptr<Recordset> openDetailRow(Database &db, const QString &table, qint64 entryId);

// The entry set as the main window browses it: every row, in the section's order.
bool openEntries(Recordset &entries, Section section);

struct AddedEntry {
    qint64 id = -1;
    QString reference;         // the reference code, or "Limit Reached"
    bool limitReached = false; // the ID needs more than twelve digits
};

// Adds an entry through `entries` (so it stands last in that set) with "Add" in
// Ostrel, one row in each one-to-one detail table and its reference code, all in
// one transaction: either everything is written or nothing is. The new entry is
// left current. Returns an id of -1 and sets *error on failure.
AddedEntry addEntry(Recordset &entries, Section section, QString *error);

} // namespace aldmere
