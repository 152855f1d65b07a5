// Times the main window over a data set with many entries in every section:
// start-up to the open binder, stepping, the Human re-sort and adding.
// A report, not a test: it always exits with 0.
//
// Usage: bench_shell [entries]   (or ALDMERE_BENCH_ENTRIES; default 100000 per section)
//        ALDMERE_BENCH_RUNS sets the number of timed runs per figure (default 7).
//        ALDMERE_BENCH_ONLY picks figures: any of "startup,step,resort,add" (default all).
//        ALDMERE_BENCH_DATA names a data directory to keep and reuse (topped up, never
//        emptied; adds pile up in it); otherwise a temporary one under TMPDIR.

#include "conventions.h"
#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "dialoghost.h"
#include "entrycontroller.h"
#include "fieldbinder.h"
#include "searchview.h"
#include "jetpattern.h"
#include "progressgauge.h"
#include "mainwindow.h"
#include "messenger.h"
#include "recordset.h"
#include "sectionpanel.h"
#include "sections.h"
#include "session.h"
#include "starterdata.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace aldmere;

namespace {

// Deterministic, so every run fills the same files.
class Rng
{
public:
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return std::uint32_t(m_state >> 16);
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }
    template <size_t N>
    QString pick(const char *const (&words)[N]) { return QString::fromLatin1(words[below(int(N))]); }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

const char *const kTypes[] = {"Manual Handling", "Work at Height", "Fire", "Electrical", "Hazardous Substances",
                              "Display Screen Equipment", "Noise", "Vibration", "Slips and Trips", "Lone Working",
                              "Machinery", "Workplace Transport", "Confined Space", "Stress", "Pressure Systems"};
const char *const kActions[] = {"Lifting", "Cleaning", "Inspecting", "Loading", "Cutting", "Welding", "Painting",
                                "Repairing", "Storing", "Driving", "Sorting", "Servicing", "Moving", "Testing"};
const char *const kObjects[] = {"pallets", "boilers", "ladders", "forklifts", "chemicals", "cables", "scaffolding",
                                "conveyors", "gas cylinders", "compressors", "drums", "glass panels", "roof sheets"};
const char *const kPlaces[] = {"Warehouse Bay", "Main Office Floor", "Loading Dock", "Boiler House", "Workshop",
                               "Canteen", "Car Park Level", "Laboratory", "Plant Room", "Stores", "Yard Gate"};
const char *const kEquipment[] = {"pallet truck", "step ladder", "angle grinder", "pressure washer", "hoist",
                                  "safety harness", "extension lead", "drill", "mobile elevating platform",
                                  "respirator", "ear defenders", "gloves", "visor", "trolley", "spill kit"};
const char *const kFirstNames[] = {"Alan",  "Beth",   "Carys", "Dafydd", "Elin",   "Fergus", "Gwen",  "Hamish",
                                   "Ines",  "Jonah",  "Kirsty", "Lewis", "Morag",  "Niall",  "Olwen", "Pavel",
                                   "Rhian", "Struan", "Tegan", "Ulla",   "Vernon", "Wendy",  "Xavier", "Yvonne",
                                   "Zara",  "Angus",  "Bryony", "Callum", "Delyth", "Ewan"};
const char *const kSurnames[] = {"Abbott",  "Baird",   "Cowan",   "Dunmore", "Ellery",   "Fairlie", "Gorman",
                                 "Hendry",  "Irvine",  "Jardine", "Kerr",    "Lindsay",  "Munro",   "Nairn",
                                 "Ogilvie", "Pryce",   "Quayle",  "Rennie",  "Sutherland", "Tennant", "Urquhart",
                                 "Vallance", "Wishart", "Yeoman", "Aitken",  "Boyd",     "Crombie", "Drummond",
                                 "Erskine", "Forsyth", "Gilchrist", "Haldane", "Inglis", "Jamieson", "Kinnear",
                                 "Lamont",  "McAra",   "Niven",   "Orr",     "Paterson"};
const char *const kTitles[] = {"Mr", "Mrs", "Ms", "Dr", "Miss"};
const char *const kStreets[] = {"High Street", "Station Road", "Mill Lane", "Church Street", "Park Avenue",
                                "Harbour Road", "Quarry Lane", "Victoria Terrace", "Bridge Street", "Kings Road"};
const char *const kTowns[] = {"Dunford", "Carrick Bay", "Ellesby", "Marlow Green", "Penhallow", "Ashbridge",
                              "Kilmory", "Thornfield", "Westerhall", "Brackenside"};
const char *const kJobs[] = {"Site Manager", "Fitter", "Electrician", "Storekeeper", "Administrator", "Chemist",
                             "Driver", "Cleaner", "Supervisor", "Engineer", "Safety Adviser", "Welder"};
const char *const kPeriods[] = {"3 Months", "6 Months", "12 Months", "24 Months"};
const char *const kSubstances[] = {"Sodium hypochlorite solution", "Isopropyl alcohol", "Acetone", "White spirit",
                                   "Sulphuric acid 30%", "Caustic soda", "Two-pack epoxy resin", "Diesel fuel",
                                   "Hydraulic oil", "Toluene", "Ammonia solution", "Cement powder",
                                   "Flux cored welding wire", "Oven cleaner", "Descaler"};
const char *const kSuppliers[] = {"Northway Chemicals Ltd", "Brightwell Supplies", "Castle Industrial Products",
                                  "Harlow & Sons", "Meridian Trade Supplies", "Ferrand Laboratories"};
const char *const kCategories[] = {"Slip, trip or fall", "Struck by moving object", "Manual handling injury",
                                   "Contact with hazardous substance", "Fall from height", "Near miss",
                                   "Property damage", "Fire or explosion", "Dangerous occurrence"};
const char *const kActivities[] = {"Walking", "Lifting", "Driving", "Climbing", "Cleaning", "Maintenance",
                                   "Loading", "Machine operation", "Office work"};

double nowSeconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) * 1e-9; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString formatTime(double seconds)
{
    if (seconds >= 1)
        return QStringLiteral("%1 s").arg(seconds, 0, 'f', 3);
    if (seconds >= 1e-3)
        return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 2);
    return QStringLiteral("%1 us").arg(seconds * 1e6, 0, 'f', 2);
}

[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "bench_shell: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::exit(0); // a report, never a failing check
}

// One prepared plain INSERT naming its columns.
class Inserter
{
public:
    Inserter(const QSqlDatabase &conn, const QString &table, const QStringList &columns) : m_query(conn), m_table(table)
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        if (!m_query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            die(QStringLiteral("cannot prepare the fill of %1: %2").arg(table, m_query.lastError().text()));
        m_columns = int(columns.size());
    }
    void insert(const QVariantList &row)
    {
        if (row.size() != m_columns)
            die(QStringLiteral("fill of %1: %2 values for %3 columns").arg(m_table).arg(row.size()).arg(m_columns));
        for (int i = 0; i < m_columns; ++i)
            m_query.bindValue(i, row[i]);
        if (!m_query.exec())
            die(QStringLiteral("fill of %1 failed: %2").arg(m_table, m_query.lastError().text()));
    }

private:
    QSqlQuery m_query;
    QString m_table;
    int m_columns = 0;
};

QStringList columns(const char *list) { return QString::fromLatin1(list).split(QStringLiteral(", ")); }

QString phone(Rng &rng)
{
    return QStringLiteral("0%1 %2").arg(1200 + rng.below(8000)).arg(100000 + rng.below(900000));
}

QString address(Rng &rng)
{
    return QStringLiteral("%1 %2\n%3\n%4%5 %6%7%8")
        .arg(1 + rng.below(200))
        .arg(rng.pick(kStreets), rng.pick(kTowns))
        .arg(QChar(QLatin1Char('A' + rng.below(26))))
        .arg(QChar(QLatin1Char('A' + rng.below(26))))
        .arg(1 + rng.below(20))
        .arg(rng.below(10))
        .arg(QStringLiteral("XY").at(rng.below(2)));
}

QString person(Rng &rng) { return rng.pick(kFirstNames) + QLatin1Char(' ') + rng.pick(kSurnames); }

// A fill of one section: the entry and its one-to-one rows for one ID.
using RowMaker = std::function<void(qint64 id, Rng &rng, const DatePair &on, const QString &period, const DatePair &next)>;

RowMaker humanRows(const QSqlDatabase &conn, std::vector<std::unique_ptr<Inserter>> &keep)
{
    auto *details = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Details"),
        columns("ID, Employee_Number, Status, LastName, FirstName, Title, WorkAddress, WorkTelNo, Extension, "
                "WorkFaxNo, HomeAddress, HomeTelNo, MobileTelNo, Email, User1, Title_Init_Surname, "
                "Surname_Firstname_Title, Title_Init_Surname_Number, Assessed_By, Assessed_Date, Assessed_Date_, "
                "Assessed_Period, Assessed_Next, Assessed_Next_, Date_of_Birth, Sex, Nationality, Ostrel"))).get();
    auto *post = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Post"),
        columns("ID, Job_Title, Post_Job_Number, Appointment_Type, Start_Date, Start_Date_, Annual_Leave, "
                "Job_Description_Duties, Qualifications"))).get();
    auto *assess = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Assess"),
        columns("ID, Knowledge, Knowledge_Possible, Final_Total, Final_Possible, Passed_Failed, "
                "Assessors_Comments"))).get();
    return [=](qint64 id, Rng &rng, const DatePair &on, const QString &period, const DatePair &next) {
        const QString last = rng.pick(kSurnames);
        const QString first = rng.pick(kFirstNames);
        const QString title = rng.pick(kTitles);
        const QString number = referenceCode(QLatin1Char('H'), id);
        const HumanNames n = deriveHumanNames(title, first, last, number);
        const QString job = rng.pick(kJobs);
        const DatePair started = DatePair::fromDate(QDate(1990, 1, 1).addDays(rng.below(12000)));
        details->insert({id, number, QStringLiteral("Active"), last, first, title, address(rng), phone(rng),
                         QString::number(100 + rng.below(900)), phone(rng), address(rng), phone(rng), phone(rng),
                         QStringLiteral("%1.%2@example.org").arg(first.toLower(), last.toLower()),
                         QStringLiteral("Shift %1").arg(QChar(QLatin1Char('A' + rng.below(4)))), n.titleInitSurname,
                         n.surnameFirstnameTitle, n.titleInitSurnameNumber, person(rng), on.display, on.sortable,
                         period, next.display, next.sortable,
                         QDate(1950, 1, 1).addDays(rng.below(18000)).toString(QStringLiteral("dd/MM/yyyy")),
                         title == QLatin1String("Mr") ? QStringLiteral("Male") : QStringLiteral("Female"),
                         QStringLiteral("British"), ostrel::added});
        post->insert({id, job, QStringLiteral("P%1").arg(id), QStringLiteral("Permanent"), started.display,
                      started.sortable, 20 + rng.below(10),
                      QStringLiteral("Works as %1 on site; reports to the %2.").arg(job.toLower(), rng.pick(kJobs).toLower()),
                      QStringLiteral("Certificate in %1; first aid at work.").arg(rng.pick(kTypes).toLower())});
        const int score = rng.below(11);
        assess->insert({id, score, 10, score * 3, 30, score >= 5 ? QStringLiteral("Passed") : QStringLiteral("Failed"),
                        QStringLiteral("Reliable; needs refresher training on %1.").arg(rng.pick(kTypes).toLower())});
    };
}

RowMaker riskRows(const QSqlDatabase &conn, std::vector<std::unique_ptr<Inserter>> &keep)
{
    auto *detail = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Detail"),
        columns("ID, Risk_Reference, Report, Risk_Description, Type, Location_Area, Work_Activity_Operation, "
                "Task_Equipment, Assessed_By, Assessed_Date, Assessed_Date_, Assessed_Period, Assessed_Next, "
                "Assessed_Next_, Ostrel"))).get();
    auto *hazard = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Hazard"), columns("ID, Identification_Risk_Hazard_FM, Equipment_Function"))).get();
    auto *risk = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Risk_Tbl"), columns("ID, Authority, Risk_Management, Existing_Controls"))).get();
    auto *notes = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Notes"), columns("ID, Notes, Possible_Cause, Priority"))).get();
    return [=](qint64 id, Rng &rng, const DatePair &on, const QString &period, const DatePair &next) {
        const QString type = rng.pick(kTypes);
        const QString place = rng.pick(kPlaces) + QLatin1Char(' ') + QString::number(1 + rng.below(40));
        const QString action = rng.pick(kActions);
        const QString object = rng.pick(kObjects);
        const QString equipment = rng.pick(kEquipment) + QStringLiteral(", ") + rng.pick(kEquipment)
                                  + QStringLiteral(" and ") + rng.pick(kEquipment);
        const QString assessor = person(rng);
        detail->insert({id, referenceCode(QLatin1Char('R'), id),
                        QStringLiteral("Review of %1 risks at %2").arg(type.toLower(), place),
                        (action + QLatin1Char(' ') + object + QStringLiteral(" in ") + place).left(45), type, place,
                        QStringLiteral("%1 %2 by hand and with the %3; staff trained, area kept clear while the work "
                                       "goes on.")
                            .arg(action, object, rng.pick(kEquipment)),
                        equipment, assessor, on.display, on.sortable, period, next.display, next.sortable,
                        ostrel::added});
        hazard->insert({id, QStringLiteral("%1 of %2").arg(type, object), equipment});
        risk->insert({id, QStringLiteral("Site Manager"), QStringLiteral("Monitor"),
                      QStringLiteral("Training, supervision and a written safe system of work.")});
        notes->insert({id, QStringLiteral("Reviewed by %1.").arg(assessor),
                       QStringLiteral("Poor technique or worn %1.").arg(rng.pick(kEquipment)), QStringLiteral("Medium")});
    };
}

RowMaker coshhRows(const QSqlDatabase &conn, std::vector<std::unique_ptr<Inserter>> &keep)
{
    auto *details = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Details"),
        columns("ID, COSHH_Reference, Sheet_Reference, Substance_Name, Synonyms_Trade_Names, "
                "Task_Process_Description, Supplier, Supplier_Telephone, Emergency_Telephone, Review_By, "
                "Review_Date, Review_Date_, Period, Next_Review_Date, Next_Review_Date_, Ostrel"))).get();
    auto *accMed = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Acc_Med"),
        columns("ID, Fire_Fighting_Procedures, Extinguishing_Media, Eye_Contact, Inhalation, "
                "First_Aid_Medical_Notes_Full"))).get();
    auto *compStab = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Comp_Stab"),
        columns("ID, Colour, Appearance, Odour_Taste, Ingredient_1_Name, Ingredient_1_Cas_No, Stability"))).get();
    auto *infoHand = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Info_Hand"),
        columns("ID, Phrases, Notes, Storage_Criterion, Handling_Criterion, Eye_Protection"))).get();
    return [=](qint64 id, Rng &rng, const DatePair &on, const QString &period, const DatePair &next) {
        const QString substance = rng.pick(kSubstances);
        const QString supplier = rng.pick(kSuppliers);
        details->insert({id, referenceCode(QLatin1Char('C'), id), QStringLiteral("SDS-%1").arg(id),
                         substance + QStringLiteral(" (batch %1)").arg(1 + rng.below(900)),
                         QStringLiteral("%1 trade grade; %2").arg(substance, rng.pick(kSubstances)),
                         QStringLiteral("Used for %1 %2 in the %3.")
                             .arg(rng.pick(kActions).toLower(), rng.pick(kObjects), rng.pick(kPlaces).toLower()),
                         supplier + QLatin1Char('\n') + address(rng), phone(rng), phone(rng), person(rng),
                         on.display, on.sortable, period, next.display, next.sortable, ostrel::added});
        accMed->insert({id, QStringLiteral("Evacuate the area; fight from upwind."),
                        QStringLiteral("Foam, dry powder or carbon dioxide."),
                        QStringLiteral("Rinse with water for 15 minutes."),
                        QStringLiteral("Move to fresh air; seek medical advice if symptoms persist."),
                        QStringLiteral("Keep the safety data sheet of %1 at hand for the doctor.").arg(substance)});
        compStab->insert({id, QStringLiteral("Colourless"), QStringLiteral("Clear liquid"),
                          QStringLiteral("Sharp odour"), substance,
                          QStringLiteral("%1-%2-%3").arg(1000 + rng.below(9000)).arg(10 + rng.below(90)).arg(rng.below(10)),
                          QStringLiteral("Stable under normal conditions.")});
        infoHand->insert({id, QStringLiteral("Causes eye irritation. Keep out of reach of children."),
                          QStringLiteral("Checked against the supplier's sheet."),
                          QStringLiteral("Store in a cool, ventilated store away from acids."),
                          QStringLiteral("Wear gloves and goggles; avoid splashing."),
                          QStringLiteral("Goggles to EN 166")});
    };
}

RowMaker eventRows(const QSqlDatabase &conn, std::vector<std::unique_ptr<Inserter>> &keep)
{
    auto *details = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Details"),
        columns("ID, Event_Reference, Job_Number, Number_Injuries, Number_Fatalities, Reporters_Name, "
                "Reporters_Job_Title, Reporters_Telephone_Number, Originators_Name, Description_of_Event, "
                "Activity_Leading_to_Event, Activity_at_Time_of_Event, Event_Category, Event_Date, Event_Date_, "
                "Event_Time, Event_Input_Date, Event_Input_Date_, Ostrel"))).get();
    auto *info = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Info"),
        columns("ID, Address_Where_Event_Took_Place, PostCode, Location, Weather_Conditions, "
                "Occurrences_During_Event"))).get();
    auto *invest = keep.emplace_back(std::make_unique<Inserter>(
        conn, QStringLiteral("Invest"), columns("ID, Description_of_Losses_Costs, ReOccurrence, Conclusion"))).get();
    return [=](qint64 id, Rng &rng, const DatePair &on, const QString &, const DatePair &next) {
        const QString category = rng.pick(kCategories);
        const QString place = rng.pick(kPlaces);
        details->insert({id, referenceCode(QLatin1Char('E'), id), QStringLiteral("J%1").arg(rng.below(99999)),
                         rng.below(3), 0, person(rng), rng.pick(kJobs), phone(rng), person(rng),
                         QStringLiteral("%1 while %2 %3 in the %4.")
                             .arg(category, rng.pick(kActions).toLower(), rng.pick(kObjects), place.toLower()),
                         rng.pick(kActivities), rng.pick(kActivities), category, on.display, on.sortable,
                         QStringLiteral("%1:%2").arg(6 + rng.below(14), 2, 10, QLatin1Char('0')).arg(rng.below(60), 2, 10, QLatin1Char('0')),
                         next.display, next.sortable, ostrel::added});
        info->insert({id, address(rng), QStringLiteral("AB1 2CD"), place,
                      QStringLiteral("Dry, overcast, light wind."),
                      QStringLiteral("The %1 was being moved when it slipped.").arg(rng.pick(kObjects))});
        invest->insert({id, QStringLiteral("Half a day lost; no damage to plant."), QStringLiteral("Unlikely"),
                        QStringLiteral("Procedure reviewed and staff briefed.")});
    };
}

// Tops every section file up to `total` entries with plain inserts, one transaction per file;
// says how many entries each section then holds.
QStringList fill(const QString &dataDir, int total)
{
    QStringList counts;
    const std::pair<Section, RowMaker (*)(const QSqlDatabase &, std::vector<std::unique_ptr<Inserter>> &)> makers[] = {
        {Section::Human, humanRows}, {Section::Risk, riskRows}, {Section::COSHH, coshhRows}, {Section::Event, eventRows}};
    for (const auto &[section, make] : makers) {
        const SectionInfo &info = sectionInfo(section);
        QString error;
        std::unique_ptr<Database> db = DataDirectory(dataDir).open(info.file, Database::Mode::ReadWrite, &error);
        if (!db)
            die(QStringLiteral("open %1: %2").arg(info.name, error));
        const qint64 have =
            db->scalar(QStringLiteral("SELECT count(*) FROM ") + info.entryTable).value_or(0).toLongLong();
        const qint64 firstId =
            db->scalar(QStringLiteral("SELECT coalesce(max(ID), 0) + 1 FROM ") + info.entryTable).value_or(1).toLongLong();
        std::vector<std::unique_ptr<Inserter>> inserters;
        const RowMaker rows = make(db->connection(), inserters);
        Rng rng;
        const QDate base(2015, 1, 1);
        TransactionGuard transaction(*db);
        for (qint64 id = firstId; id < firstId + (total - have); ++id) {
            const QDate on = base.addDays(rng.below(3650));
            const QString period = rng.pick(kPeriods);
            rows(id, rng, DatePair::fromDate(on),  period,
                 DatePair::fromDate(on.addMonths(period.section(QLatin1Char(' '), 0, 0).toInt())));
        }
        if (!transaction.commit())
            die(QStringLiteral("fill commit of %1 failed: %2").arg(info.name, db->lastError()));
        inserters.clear();
        counts << QStringLiteral("%1 %2").arg(info.name).arg(
                      db->scalar(QStringLiteral("SELECT count(*) FROM ") + info.entryTable).value_or(0).toLongLong());
    }
    return counts;
}

struct Row {
    QString operation;
    double time = 0;
    double target = 0; // seconds; 0 for a row shown only to compare
    QString how;
};

// Runs every posted event, so that a shown window is laid out and painted.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    int total = 100000;
    if (qEnvironmentVariableIsSet("ALDMERE_BENCH_ENTRIES"))
        total = qEnvironmentVariableIntValue("ALDMERE_BENCH_ENTRIES");
    if (argc > 1)
        total = QString::fromLocal8Bit(argv[1]).toInt();
    total = std::max(total, 10);
    int runs = 7;
    if (qEnvironmentVariableIsSet("ALDMERE_BENCH_RUNS"))
        runs = std::max(1, qEnvironmentVariableIntValue("ALDMERE_BENCH_RUNS"));

    const QStringList only = qEnvironmentVariable("ALDMERE_BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto wanted = [&](const char *figure) { return only.isEmpty() || only.contains(QLatin1String(figure)); };

    QTemporaryDir tmp;
    if (!tmp.isValid())
        die(QStringLiteral("no temporary directory"));
    const QString keptData = qEnvironmentVariable("ALDMERE_BENCH_DATA");

    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session(messages, dialogs);
    session.programDirectory = tmp.filePath(QStringLiteral("program"));
    session.dataDirectory = keptData.isEmpty() ? tmp.filePath(QStringLiteral("data")) : QDir(keptData).absolutePath();
    session.userName = QStringLiteral("Ann");
    session.userLevel = Session::levelAdministrator();
    QDir().mkpath(session.programDirectory);
    {
        QFile titles(QDir(session.programDirectory).filePath(QStringLiteral("Titles.dat")));
        if (titles.open(QIODevice::WriteOnly))
            titles.write("\"Mr\"\n\"Mrs\"\n\"Ms\"\n\"Dr\"\n\"Miss\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n");
    }

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (DataDirectory(session.dataDirectory).state() != DataDirectory::State::AllFiles
        && !StarterData::create(session.dataDirectory, &error))
        die(QStringLiteral("starter data: ") + error);
    const QStringList counts = fill(session.dataDirectory, total);
    const double fillTime = nowSeconds(timer);

    double megabytes = 0;
    for (const SectionInfo &s : allSections())
        megabytes += double(QFileInfo(DataDirectory(session.dataDirectory).find(s.file)).size()) / 1e6;
    std::printf("Entries: %s   runs per figure: %d   platform %s\n", qPrintable(counts.join(QStringLiteral(", "))), runs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("Setup: starter data and top-up of the four files %s, %.1f MB, in %s\n\n", qPrintable(formatTime(fillTime)),
                megabytes, qPrintable(QDir::toNativeSeparators(session.dataDirectory)));
    std::fflush(stdout);

    std::vector<Row> rows;
    auto unexpectedMessages = [&](const char *where) {
        if (!messages.shown().empty()) {
            std::fprintf(stderr, "bench_shell: %s showed: %s\n", where,
                         qPrintable(messages.texts().join(QStringLiteral(" | "))));
            messages.clear();
        }
    };

    // 1. From the end of the splash to the open binder.
    if (wanted("startup")) {
        std::vector<double> core, shown;
        double first = 0;
        for (int r = 0; r <= runs; ++r) { // run 0 warms up
            QElapsedTimer t;
            t.start();
            auto window = std::make_unique<MainWindow>(session);
            if (!window->openDatabases(&error))
                die(QStringLiteral("open databases: ") + error);
            window->openBinder();
            const double c = nowSeconds(t);
            window->show();
            settle();
            const double s = nowSeconds(t);
            if (!window->isBinderOpen())
                die(QStringLiteral("the binder did not open"));
            if (r == 0) {
                first = c;
            } else {
                core.push_back(c);
                shown.push_back(s);
            }
            window.reset();
            settle();
        }
        unexpectedMessages("start-up");
        rows.push_back({QStringLiteral("start-up to open binder"), median(core), 1.0,
                        QStringLiteral("MainWindow + openDatabases() + openBinder() (first run %1)").arg(formatTime(first))});
        rows.push_back({QStringLiteral("  + show, first paint"), median(shown), 1.0,
                        QStringLiteral("the same, then show() and every posted event run")});
    }

    auto window = std::make_unique<MainWindow>(session);
    if (!window->openDatabases(&error))
        die(QStringLiteral("open databases: ") + error);
    window->openBinder();
    window->show();
    settle();

    // Puts the section's entry set on the entry at `position` in its browse order.
    auto goToPosition = [&](Section section, int position) {
        EntryController &c = window->controller(section);
        const SectionInfo &info = sectionInfo(section);
        const auto reference =
            c.database().scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid LIMIT 1 OFFSET %4")
                                    .arg(info.referenceField, info.entryTable, info.sortField)
                                    .arg(position));
        if (!reference || !reference->isValid())
            die(QStringLiteral("no %1 entry at position %2").arg(info.name).arg(position));
        if (!c.entries().findFirst(Criteria::equals(info.referenceField, *reference)) || c.entries().noMatch())
            die(QStringLiteral("cannot find the %1 entry %2").arg(info.name, reference->toString()));
        c.show();
    };

    // 2. Previous / next in the middle of a section, the panel refreshed each step.
    auto stepping = [&](Section section, const QString &label) {
        const int steps = 200;
        window->switchSection(section);
        EntryController &c = window->controller(section);
        goToPosition(section, c.entries().count() / 2);
        const int middle = c.entries().position();
        std::vector<double> calls, painted, saves;
        for (int r = 0; r <= runs; ++r) {
            for (const bool paint : {false, true}) {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < steps; ++i) {
                    (i & 1) ? window->previousEntry() : window->nextEntry();
                    if (paint)
                        settle();
                }
                const double s = nowSeconds(t) / steps;
                if (c.entries().position() != middle)
                    die(QStringLiteral("%1 steps did not come back to the middle").arg(label));
                if (r > 0)
                    (paint ? painted : calls).push_back(s);
            }
            // The save each step begins with, on its own.
            const int alone = steps / 4;
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < alone; ++i) {
                if (!c.save())
                    die(QStringLiteral("save: ") + messages.lastText());
            }
            if (r > 0)
                saves.push_back(nowSeconds(t) / alone);
        }
        if (session.nameChanged)
            die(QStringLiteral("stepping %1 set a name change").arg(label));
        unexpectedMessages("stepping");
        rows.push_back({QStringLiteral("next/previous ") + label, median(calls), 5e-3,
                        QStringLiteral("mean of %1 alternating nextEntry()/previousEntry()").arg(steps)});
        rows.push_back({QStringLiteral("  + repaint"), median(painted), 5e-3,
                        QStringLiteral("the same, each step followed by the posted events (paint)")});
        rows.push_back({QStringLiteral("  of which save()"), median(saves), 0,
                        QStringLiteral("controller save() alone, as each step does first")});
    };
    if (wanted("step")) {
        stepping(Section::Risk, QStringLiteral("Risk"));
        stepping(Section::Human, QStringLiteral("Human"));

        // What one commit costs on this file system, for reading the figures above.
        Database &db = window->controller(Section::Risk).database();
        const qint64 key = window->controller(Section::Risk).entries().currentKey();
        const int commits = 20;
        std::vector<double> times;
        for (int r = 0; r <= runs; ++r) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < commits; ++i) {
                // A real change, so the engine writes; an even count ends on the stored text.
                const QString mark = (i & 1) ? ostrel::added : ostrel::added.toLower();
                if (!db.exec(QStringLiteral("UPDATE Detail SET Ostrel = ? WHERE rowid = ?"), {mark, key}))
                    die(QStringLiteral("plain commit: ") + db.lastError());
            }
            if (r > 0)
                times.push_back(nowSeconds(t) / commits);
        }
        rows.push_back({QStringLiteral("  (one plain commit)"), median(times), 0,
                        QStringLiteral("plain SQL: a one-row UPDATE committing on its own")});
    }

    // 3. The Human re-sort after a changed name.
    if (wanted("resort")) {
        window->switchSection(Section::Human);
        EntryController &human = window->controller(Section::Human);
        SectionPanel &panel = window->panel(Section::Human);
        std::vector<double> direct, viaNext, requeries, finds;
        for (int r = 0; r <= runs; ++r) {
            for (const bool next : {false, true}) {
                goToPosition(Section::Human, human.entries().count() / 3 + r * 7 + (next ? 3 : 0));
                // A real change of the surname moves the entry to another place.
                panel.binder().setText(QStringLiteral("LastName"), QLatin1String(kSurnames[(r * 2 + next) % 40]));
                session.nameChanged = true;
                QElapsedTimer t;
                t.start();
                bool ok = true;
                if (next)
                    window->nextEntry();
                else
                    ok = human.resort();
                const double s = nowSeconds(t);
                if (!ok || session.nameChanged)
                    die(QStringLiteral("the re-sort failed: ") + messages.lastText());
                if (r > 0)
                    (next ? viaNext : direct).push_back(s);
            }
            // Two parts of the re-sort on their own: the find of the marked entry (the
            // mark matches nothing now; two texts in turn so no cached result serves) ...
            QElapsedTimer t;
            t.start();
            const QString mark = (r & 1) ? ostrel::resorting : ostrel::resorting + QLatin1Char('x');
            if (!human.entries().findFirst(Criteria::equals(QStringLiteral("Ostrel"), mark)))
                die(QStringLiteral("find: ") + human.entries().lastError());
            if (r > 0)
                finds.push_back(nowSeconds(t));
            // ... and reading the keys again in name order.
            t.restart();
            if (!human.entries().requery())
                die(QStringLiteral("requery: ") + human.entries().lastError());
            if (r > 0)
                requeries.push_back(nowSeconds(t));
        }
        unexpectedMessages("re-sort");
        rows.push_back({QStringLiteral("Human re-sort"), median(direct), 300e-3,
                        QStringLiteral("changed LastName, nameChanged, controller(Human).resort()")});
        rows.push_back({QStringLiteral("  via nextEntry()"), median(viaNext), 300e-3,
                        QStringLiteral("the same through nextEntry(): re-sort, step, panel")});
        rows.push_back({QStringLiteral("  of which find by mark"), median(finds), 0,
                        QStringLiteral("findFirst(Ostrel = \"cur\") alone, no cached hits")});
        rows.push_back({QStringLiteral("  of which requery()"), median(requeries), 0,
                        QStringLiteral("the entry set read again in name order")});
    }

    // Search: Find over the whole Risk section, and Search Forward to a match far on.
    if (wanted("search")) {
        window->switchSection(Section::Risk);
        EntryController &risk = window->controller(Section::Risk);
        const int near = 5;
        const int far = std::min(risk.entries().count() - 1, near + 50000);
        // Two entries carry a text found nowhere else: Find lands on the first, and
        // Search Forward goes 50,000 entries on to the second.
        for (const int position : {near, far}) {
            goToPosition(Section::Risk, position);
            window->panel(Section::Risk).binder().setText(QStringLiteral("Task_Equipment"), QStringLiteral("qzmark"));
            risk.save();
        }
        std::vector<double> finds, forwards, forwardsFresh;
        for (int r = 0; r <= runs; ++r) {
            // Find with a text that matches nothing scans every entry; two texts in turn.
            window->searchView().setText((r & 1) ? QStringLiteral("zzqx") : QStringLiteral("qxzz"));
            QElapsedTimer t;
            t.start();
            window->find();
            if (r > 0)
                finds.push_back(nowSeconds(t));
            messages.clear();
            for (const bool changed : {false, true}) {
                window->searchView().setText(QStringLiteral("qzmark"));
                window->find();
                if (risk.entries().position() != near)
                    die(QStringLiteral("Find stopped at %1, not %2").arg(risk.entries().position()).arg(near));
                // Another user's write makes the matches be read again.
                if (changed)
                    risk.database().exec(QStringLiteral("UPDATE Detail SET Ostrel = Ostrel WHERE rowid = 1"));
                t.restart();
                window->searchForward();
                if (r > 0)
                    (changed ? forwardsFresh : forwards).push_back(nowSeconds(t));
                if (risk.entries().position() != far)
                    die(QStringLiteral("Search Forward stopped at %1, not %2")
                            .arg(risk.entries().position())
                            .arg(far));
            }
        }
        rows.push_back({QStringLiteral("Find, whole Risk section"), median(finds), 200e-3,
                        QStringLiteral("search view Find with a text that matches nothing")});
        rows.push_back({QStringLiteral("Search Forward 50,000 on"), median(forwards), 100e-3,
                        QStringLiteral("after a successful Find, to a match 50,000 entries on")});
        rows.push_back({QStringLiteral("  file changed meanwhile"), median(forwardsFresh), 100e-3,
                        QStringLiteral("the same when another user's write makes the matches be read again")});
    }

    // 4. Adding an entry.
    auto adding = [&](Section section, const QString &label) {
        const int adds = 20;
        window->switchSection(section);
        EntryController &c = window->controller(section);
        goToPosition(section, c.entries().count() / 2);
        std::vector<double> times, layer, gauge;
        for (int r = 0; r <= runs; ++r) {
            const int before = c.entries().count();
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < adds; ++i)
                window->addEntry();
            const double s = nowSeconds(t) / adds;
            if (c.entries().count() != before + adds)
                die(QStringLiteral("%1 adds left %2 entries, expected %3: %4")
                        .arg(label).arg(c.entries().count()).arg(before + adds).arg(messages.lastText()));
            if (r > 0)
                times.push_back(s);

            // Two parts of the add on their own: the entry set's add (one commit) ...
            t.restart();
            for (int i = 0; i < adds; ++i) {
                QString why;
                if (addEntry(c.entries(), section, &why).id < 0)
                    die(QStringLiteral("addEntry: ") + why);
            }
            if (r > 0)
                layer.push_back(nowSeconds(t) / adds);
            c.show(); // the panel must show the current entry before the next save
            // ... and the gauge as an add drives it, painted at once each time.
            t.restart();
            for (int i = 0; i < adds; ++i) {
                window->gauge().step(QStringLiteral("Adding"), 15);
                window->gauge().step(QStringLiteral("Adding"), 40);
                window->gauge().step(QStringLiteral("Adding"), 70);
                window->gauge().step(QStringLiteral("Loading"), 100);
                window->gauge().finish();
            }
            if (r > 0)
                gauge.push_back(nowSeconds(t) / adds);
        }
        // Adding a Human entry marks a name change; the next move would re-sort.
        session.nameChanged = false;
        unexpectedMessages("adding");
        rows.push_back({QStringLiteral("add ") + label, median(times), 20e-3,
                        QStringLiteral("mean of %1 addEntry() in a row").arg(adds)});
        rows.push_back({QStringLiteral("  of which addEntry()"), median(layer), 0,
                        QStringLiteral("the datastore's addEntry() alone, its own commit")});
        rows.push_back({QStringLiteral("  of which the gauge"), median(gauge), 0,
                        QStringLiteral("four gauge steps and finish, each step painted at once")});
    };
    if (wanted("add")) {
        adding(Section::Risk, QStringLiteral("Risk"));
        adding(Section::Human, QStringLiteral("Human"));
    }

    window.reset();

    std::printf("%-26s %12s %10s %5s   what\n", "operation", "time", "target", "");
    for (const Row &r : rows) {
        const bool judged = r.target > 0;
        std::printf("%-26s %12s %10s %5s   %s\n", qPrintable(r.operation), qPrintable(formatTime(r.time)),
                    judged ? qPrintable(QStringLiteral("< ") + formatTime(r.target)) : "-",
                    judged ? (r.time < r.target ? "PASS" : "MISS") : "-", qPrintable(r.how));
    }
    std::printf("\nEach figure is the median of %d runs after one warm-up run. The data set lies on the file\n"
                "system of the temporary directory; each save commits to it.\n",
                runs);
    return 0;
}
