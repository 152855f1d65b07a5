/*
 * Builds a new data set and seeds it. create() makes every database file, either as files in a
 * local directory or as schemas on a server. It fills each file inside its own transaction through
 * fill(), which picks a filler for that file, and then copies the help file and report layouts
 * alongside. The fillers write each row through addRow, with a fresh Recordset per row and every
 * value given as text. Any failure in create() takes back what that call made, so the next try
 * starts from nothing.
 */
#include "starterdata.h"

#include "conventions.h"
#include "datadirectory.h"
#include "passwordhash.h"
#include "recordset.h"
#include "schema.h"
#include "sections.h"
#include "sqldialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it lives in this global helper; every
// reader of the :/starter resources calls it first.
static void initStarterResources() { Q_INIT_RESOURCE(starter); }

namespace aldmere {

namespace {

using Row = QList<QPair<QString, QString>>;

// Opens a new Recordset on the table, starts a record, sets each field in the order given and
// saves with update(). The first step that fails copies the recordset's error into *error and ends
// the call, so later fields are never set and nothing is saved.
bool addRow(Database &db, const QString &table, const Row &row, QString *error)
{
    Recordset rs(db);
    if (!rs.openForAdding(table) || !rs.addNew()) {
        *error = rs.lastError();
        return false;
    }
    for (const auto &[field, value] : row) {
        if (!rs.setValue(field, value)) {
            *error = rs.lastError();
            return false;
        }
    }
    if (!rs.update()) {
        *error = rs.lastError();
        return false;
    }
    return true;
}

// Adds the section's one starter entry through addEntry. A negative id counts as failure. Whatever
// addEntry put in *error is what gets reported, and create() falls back to the database's last
// error when it put nothing there.
bool fillEntry(Database &db, Section section, QString *error)
{
    Recordset entries(db);
    if (!openEntries(entries, section)) {
        *error = entries.lastError();
        return false;
    }
    const AddedEntry added = addEntry(entries, section, error);
    if (added.id < 0)
        return false;
    // Only the Human entry gets a second save on the same recordset. deriveHumanNames receives
    // three empty arguments and the new entry's reference.
    if (section == Section::Human) {
        // Saved as the main window saves it: status set and the name fields derived.
        const HumanNames names = deriveHumanNames({}, {}, {}, added.reference);
        if (!entries.setValue(QStringLiteral("Status"), QStringLiteral("Active"))
            || !entries.setValue(QStringLiteral("Surname_Firstname_Title"), names.surnameFirstnameTitle)
            || !entries.setValue(QStringLiteral("Title_Init_Surname"), names.titleInitSurname)
            || !entries.setValue(QStringLiteral("Title_Init_Surname_Number"), names.titleInitSurnameNumber)
            || !entries.update()) {
            *error = entries.lastError();
            return false;
        }
    }
    return true;
}

// Each pick list the schema defines is looked up by table name in the resource's JSON object. Each
// item under it is a [data, description] pair, written as one row marked ostrel::added. A missing
// list, or JSON that does not parse, yields an empty array and writes no rows instead of failing.
// A pair with fewer than two items gives empty text for the missing ones, since QJsonArray::at
// returns Undefined out of range.
bool fillPickLists(Database &db, QString *error)
{
    initStarterResources();
    QFile file(QStringLiteral(":/starter/picklists.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The starter pick lists are missing from the program");
        return false;
    }
    const QJsonObject lists = QJsonDocument::fromJson(file.readAll()).object();
    for (const schema::PickListDef &list : schema::pickLists()) {
        const QJsonArray rows = lists.value(list.table).toArray();
        for (const QJsonValue &row : rows) {
            const QJsonArray pair = row.toArray();
            if (!addRow(db, list.table,
                        {{QStringLiteral("Data"), pair.at(0).toString()},
                         {QStringLiteral("Description"), pair.at(1).toString()},
                         {QStringLiteral("Ostrel"), ostrel::added}},
                        error))
                return false;
        }
    }
    return true;
}

// The hash of the empty password is made once and checked before any row is written, so an empty
// result stops the call with the tables untouched.
bool fillUsers(Database &db, QString *error)
{
    // Row 1 is the administrator, with the empty password until one is set.
    // Free rows are never offered at login, so their password stays empty text.
    const QString emptyPassword = PasswordHash::make(QString());
    if (emptyPassword.isEmpty()) {
        *error = QStringLiteral("The administrator's password could not be stored");
        return false;
    }
    // IDs 1 to 10 are written explicitly. Rows 2 to 10 get empty text for name, password and
    // level.
    for (int id = 1; id <= 10; ++id) {
        const bool admin = id == 1;
        if (!addRow(db, QStringLiteral("Passwords"),
                    {{QStringLiteral("ID"), QString::number(id)},
                     {QStringLiteral("User_Name"), admin ? QStringLiteral("Administrator") : QString()},
                     {QStringLiteral("User_Password"), admin ? emptyPassword : QString()},
                     {QStringLiteral("User_Level"), admin ? QStringLiteral("Administrator") : QString()}},
                    error))
            return false;
    }
    // The organisation row, then the Addresses row. && stops at the first failure, so Addresses is
    // not written when User fails.
    return addRow(db, QStringLiteral("User"),
                  {{QStringLiteral("User_Name"), QStringLiteral("Your Organisation")},
                   {QStringLiteral("User_Address"), QString()},
                   {QStringLiteral("User_Telephone"), QString()},
                   {QStringLiteral("User_Fax"), QString()},
                   {QStringLiteral("Type_of_Business"), QString()},
                   {QStringLiteral("Notes"), QString()},
                   {QStringLiteral("Initials"), QStringLiteral("H&S")},
                   {QStringLiteral("Human_User1"), QStringLiteral("Cost Centre")},
                   {QStringLiteral("Human_Assess_1"), QStringLiteral("Teamwork")},
                   {QStringLiteral("Event_User1"), QStringLiteral("GBP")}},
                  error)
           && addRow(db, QStringLiteral("Addresses"),
                     {{QStringLiteral("HandS_Enforcing_Authority"), QStringLiteral("Health and Safety Executive")},
                      {QStringLiteral("Fire_Authority_Officer"), QString()}},
                     error);
}

// A five by five grid: severity down the side, likelihood across the top, so
// that the rating number (row times column) grows with both.
Row gridRow(const QString &topTitle, const QString &sideTitle, const QStringList &rows, const QStringList &columns,
            const QStringList &captions, const QStringList &letters, const QString &qfGrid)
{
    // Main_Grid is always 5R x 5C here. QF_Grid comes from the caller and is empty for two of the
    // three grids fillGrids seeds.
    Row row{{QStringLiteral("Main_Grid"), QStringLiteral("5R x 5C")},
            {QStringLiteral("QF_Grid"), qfGrid},
            {QStringLiteral("Top_Title"), topTitle}};
    // Each axis has six slots and five are used, so slot 6 gets an empty Top_Ref, Side_Ref and
    // Column_Desc. Side_Title_k is the k-th letter of sideTitle: IMPACT fills all six with I, M,
    // P, A, C, T, and a shorter title leaves the rest empty. rows and columns must hold at least
    // five items, captions and letters at least three.
    for (int k = 1; k <= 6; ++k) {
        const bool used = k <= 5;
        row << QPair<QString, QString>{QStringLiteral("Top_Ref_%1").arg(k), used ? QString::number(k) : QString()};
        row << QPair<QString, QString>{QStringLiteral("Side_Title_%1").arg(k), sideTitle.mid(k - 1, 1)};
        row << QPair<QString, QString>{QStringLiteral("Side_Ref_%1").arg(k), used ? rows.at(k - 1) : QString()};
        row << QPair<QString, QString>{QStringLiteral("Column_Desc_%1").arg(k), used ? columns.at(k - 1) : QString()};
    }
    for (int k = 1; k <= 3; ++k) {
        row << QPair<QString, QString>{QStringLiteral("Radio_Button_%1").arg(k), captions.at(k - 1)};
        row << QPair<QString, QString>{QStringLiteral("Radio_Button_Letter_%1").arg(k), letters.at(k - 1)};
    }
    return row;
}

// Seeds one grid row in each of Config_Risk, Config_COSHH and Config_Events with the same axes.
// The rows differ in captions and letters, and only the Events grid sets QF_Grid. The COSHH grid
// has one real rating; its other two choices are N/A - with the letter -.
bool fillGrids(Database &db, QString *error)
{
    const QStringList severity = {QStringLiteral("A Negligible"), QStringLiteral("B Minor"),
                                  QStringLiteral("C Moderate"), QStringLiteral("D Major"),
                                  QStringLiteral("E Catastrophic")};
    const QStringList likelihood = {QStringLiteral("Rare"), QStringLiteral("Unlikely"), QStringLiteral("Possible"),
                                    QStringLiteral("Likely"), QStringLiteral("Almost Certain")};
    const QString top = QStringLiteral("LIKELIHOOD");
    const QString side = QStringLiteral("IMPACT");
    return addRow(db, QStringLiteral("Config_Risk"),
                  gridRow(top, side, severity, likelihood,
                          {QStringLiteral("Risk Rating Without Controls"),
                           QStringLiteral("Risk Rating With Existing Controls"),
                           QStringLiteral("Risk Rating With Additional Controls")},
                          {QStringLiteral("W"), QStringLiteral("E"), QStringLiteral("A")}, QString()),
                  error)
           && addRow(db, QStringLiteral("Config_COSHH"),
                     gridRow(top, side, severity, likelihood,
                             {QStringLiteral("Accident Rating"), QStringLiteral("N/A -"), QStringLiteral("N/A -")},
                             {QStringLiteral("X"), QStringLiteral("-"), QStringLiteral("-")}, QString()),
                     error)
           && addRow(db, QStringLiteral("Config_Events"),
                     gridRow(top, side, severity, likelihood,
                             {QStringLiteral("Potential Rating"), QStringLiteral("Actual Rating"),
                              QStringLiteral("Residual Rating")},
                             {QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("R")},
                             QStringLiteral("5R x 5C")),
                     error);
}

// Writes four saved selections, one per section, each sorted ascending on its key with output to
// the screen, and then a single empty print header.
bool fillReportSelections(Database &db, QString *error)
{
    struct Default {
        const char *section, *report, *key;
    };
    const Default defaults[] = {{"Human", "Human General Listing", "Employee_Number"},
                                {"Risk", "Risk Assessment Listing", "Risk_Reference"},
                                {"COSHH", "COSHH General Listing", "COSHH_Reference"},
                                {"Event", "Event General Listing", "Event_Reference"}};
    // The definition comes from the PrtHead schema the file was created from, so the row built
    // below lists exactly that table's columns.
    const TableDef &selections = *schema::database(DbFile::PrtHead).table(QStringLiteral("Report_Selections"));
    for (const Default &d : defaults) {
        std::map<QString, QString> values = {
            {QStringLiteral("Report_Section"), QLatin1String(d.section)},
            {QStringLiteral("Report_Type"), QLatin1String(d.report)},
            {QStringLiteral("Report_Title"), QLatin1String(d.report)},
            {QStringLiteral("FieldOrder"), QLatin1String(d.key)},
            {QStringLiteral("Ass_Des"), QStringLiteral("Ascending  1-9 A-Z")},
            {QStringLiteral("Output"), QStringLiteral("Screen")}};
        // Field01 to Field04 all name the key, and Option01 to Option04 are all Like. arg(n, 2,
        // 10, '0') zero-pads the number, so n = 3 gives Field03.
        for (int n = 1; n <= 4; ++n) {
            values[QStringLiteral("Field%1").arg(n, 2, 10, QLatin1Char('0'))] = QLatin1String(d.key);
            values[QStringLiteral("Option%1").arg(n, 2, 10, QLatin1Char('0'))] = QStringLiteral("Like");
        }
        // Every field but the counter is written, empty ones as empty text.
        Row row;
        // Walking the schema's fields rather than values puts them in schema order and drops any
        // name in values that the table lacks.
        for (const FieldDef &f : selections.fields) {
            if (f.type != FieldType::Counter)
                row << QPair<QString, QString>{f.name, values.count(f.name) ? values[f.name] : QString()};
        }
        if (!addRow(db, selections.name, row, error))
            return false;
    }
    Row header;
    for (const FieldDef &f : schema::database(DbFile::PrtHead).table(QStringLiteral("Printing"))->fields)
        header << QPair<QString, QString>{f.name, QString()};
    return addRow(db, QStringLiteral("Printing"), header, error);
}

// Maps each file to its filler. The User file takes two fillers, and the grids are written only
// after the users succeed. The return after the switch covers a value that matches no case.
bool fill(DbFile file, Database &db, QString *error)
{
    switch (file) {
    case DbFile::Human: return fillEntry(db, Section::Human, error);
    case DbFile::Risk: return fillEntry(db, Section::Risk, error);
    case DbFile::COSHH: return fillEntry(db, Section::COSHH, error);
    case DbFile::Event: return fillEntry(db, Section::Event, error);
    case DbFile::Data: return fillPickLists(db, error);
    case DbFile::User: return fillUsers(db, error) && fillGrids(db, error);
    case DbFile::PrtHead: return fillReportSelections(db, error);
    }
    return false;
}

// The help file and the shipped layouts into the folder of the set's files;
// a help file already there is kept. *made lists what was written.
bool installFiles(const QString &folder, QStringList *made, QString *error)
{
    // Any file that already has the help file's name is left alone and not listed in *made, so a
    // failed create() never deletes it.
    const QString help = QDir(folder).filePath(QStringLiteral("aldmere32.hlp"));
    if (!QFileInfo::exists(help)) {
        initStarterResources();
        if (!QFile::copy(QStringLiteral(":/starter/aldmere32.hlp"), help)) {
            *error = QStringLiteral("Cannot write the help file %1").arg(QDir::toNativeSeparators(help));
            return false;
        }
        // A file copied out of Qt resources keeps the resource's read-only permissions, so owner
        // write is given back.
        QFile::setPermissions(help, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        *made << help;
    }
    // Layouts copied before a failure still reach *made, so create() can remove them.
    QStringList layouts;
    const bool ok = StarterData::installReportLayouts(folder, error, &layouts);
    *made << layouts;
    return ok;
}

} // namespace

// There are two paths: a server data set, whose parts are schemas, and a local directory of files.
// Each path refuses when any part exists, then makes and fills the parts in order, installs help
// and layouts, and undoes everything on failure.
bool StarterData::create(const QString &directory, QString *error)
{
    const DataDirectory dir(directory);
    if (dir.isServer()) {
        // On a server the schemas are made; a part already there stops it all.
        const DataDirectory::State state = dir.state();
        if (state == DataDirectory::State::NoDirectory) { // the server cannot be reached; check() says why
            dir.check(error);
            return false;
        }
        if (state != DataDirectory::State::NoFiles) {
            *error = QStringLiteral("The data set %1 already holds %2; nothing was created")
                         .arg(dir.displayName(), DataDirectory::fileName(dir.presentFiles().value(0)));
            return false;
        }
        // Each part is made whole or not at all; a failure takes back the parts
        // made before it, so that the next try does not find a data set begun.
        std::vector<std::unique_ptr<Database>> made;
        bool ok = true;
        // Each Database joins made as soon as it is created, before filling, so a part whose fill
        // fails is dropped with the rest. fill's own message in why is preferred; when it is
        // empty, the part's last error is used instead, which covers a failed commit.
        for (DbFile f : DataDirectory::allFiles()) {
            auto db = std::make_unique<Database>(schema::database(f));
            QString why;
            if (!db->create(dir.newFilePath(f))) {
                *error = db->lastError();
                ok = false;
                break;
            }
            made.push_back(std::move(db));
            Database &part = *made.back();
            TransactionGuard transaction(part);
            if (!fill(f, part, &why) || !transaction.commit()) {
                *error = QStringLiteral("Cannot fill %1: %2")
                             .arg(DataDirectory::fileName(f), why.isEmpty() ? part.lastError() : why);
                ok = false;
                break;
            }
        }
        // The layouts and help go to the folder the text names, if any.
        const QString folder = dir.filesFolder();
        QStringList files;
        QString why;
        // This runs only when every part was made and filled and the data set names a folder. why
        // is left empty only when mkpath failed, and that chooses the message.
        if (ok && !folder.isEmpty() && (!QDir().mkpath(folder) || !installFiles(folder, &files, &why))) {
            *error = why.isEmpty() ? QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder))
                                   : why;
            ok = false;
        }
        // Each part made is dropped with its dialect's drop statement, and then each file copied
        // is removed.
        if (!ok) {
            for (const auto &db : made)
                db->exec(db->dialect().dropStatement(db->path()));
            for (const QString &path : std::as_const(files))
                QFile::remove(path);
        }
        return ok;
    }
    const QString shown = QDir::toNativeSeparators(directory);
    // Recorded before mkpath, so that a later failure removes the directory only when this call
    // made it; rmdir removes it only if it is empty by then.
    const bool madeDirectory = !QFileInfo::exists(directory);
    if (madeDirectory && !QDir().mkpath(directory)) {
        *error = QStringLiteral("Cannot create the data directory %1").arg(shown);
        return false;
    }
    if (!QFileInfo(directory).isDir()) {
        *error = QStringLiteral("%1 is not a directory").arg(shown);
        return false;
    }
    for (DbFile f : DataDirectory::allFiles()) {
        const QString existing = dir.find(f);
        if (!existing.isEmpty()) {
            *error = QStringLiteral("The data directory %1 already holds %2; nothing was created")
                         .arg(shown, QFileInfo(existing).fileName());
            return false;
        }
    }
    {
        // The probe shows the directory can be written before any database is made. QTemporaryFile
        // deletes it when the block closes, and the XXXXXX becomes a unique suffix.
        QTemporaryFile probe(QDir(directory).filePath(QStringLiteral(".aldmere-XXXXXX")));
        if (!probe.open()) {
            *error = QStringLiteral("Cannot write in the data directory %1").arg(shown);
            if (madeDirectory)
                QDir().rmdir(directory);
            return false;
        }
    }

    QStringList made;
    bool ok = true;
    for (DbFile f : DataDirectory::allFiles()) {
        Database db(schema::database(f));
        const QString path = dir.newFilePath(f);
        if (!db.create(path)) {
            *error = db.lastError();
            ok = false;
            break;
        }
        // The path is listed as soon as create succeeds, so a fill failure removes this file too.
        made << path;
        QString why;
        TransactionGuard transaction(db);
        // When fill set no message, as after a failed commit, the database's last error is
        // reported.
        if (!fill(f, db, &why) || !transaction.commit()) {
            if (why.isEmpty())
                why = db.lastError();
            *error = QStringLiteral("Cannot fill %1: %2").arg(DataDirectory::fileName(f), why);
            ok = false;
            break;
        }
    }
    // The help file and the layouts lie in the data directory too.
    if (ok && !installFiles(directory, &made, error))
        ok = false;
    // made holds the databases plus the help file and layouts that installFiles appended, so all
    // of them go. A help file already present was never listed.
    if (!ok) {
        for (const QString &path : std::as_const(made))
            QFile::remove(path);
        if (madeDirectory)
            QDir().rmdir(directory);
    }
    return ok;
}

bool StarterData::installReportLayouts(const QString &directory, QString *error, QStringList *installed)
{
    initStarterResources();
    const QDir shipped(QStringLiteral(":/starter/reports"));
    // The target is the data set's folder of files, not the directory passed in. An empty folder
    // means there is nothing to install, and that counts as success.
    const QString folder = DataDirectory(directory).filesFolder();
    if (folder.isEmpty())
        return true; // a server's data set without a folder for them
    const QDir target(folder);
    // The folder is listed once, before any copy. Names match ignoring case, so Report1 and
    // REPORT1 count as the same file.
    const QStringList present = target.entryList(QDir::Files);
    QStringList copied;
    // Shipped layouts are copied in name order, so after a failure *installed holds exactly the
    // ones copied before it.
    const QStringList layouts = shipped.entryList(QDir::Files, QDir::Name);
    for (const QString &name : layouts) {
        // The program spells file names in several cases; any spelling counts as present.
        const bool there = std::any_of(present.cbegin(), present.cend(), [&](const QString &p) {
            return p.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (there)
            continue;
        const QString path = target.filePath(name);
        const bool written = QFile::copy(shipped.filePath(name), path);
        if (written) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            copied << path;
        }
        // *installed is reassigned after every layout that needed copying, whether the copy worked
        // or not. When every layout was already present it is left as the caller passed it.
        if (installed)
            *installed = copied;
        if (!written) {
            *error = QStringLiteral("Cannot write the report layout %1").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    return true;
}

} // namespace aldmere
