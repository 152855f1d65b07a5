/*
 * Builds benchmark data sets and reuses them across runs. Fixed word lists and a generator with a
 * fixed start state produce the same made-up entries on every run. fill() writes those entries
 * section by section through prepared inserts, one per table, inside one transaction.
 * cachedDataSet() builds the starter data set with the requested sections filled once per name,
 * size and schema key into a cache folder, then copies its files into a working directory for each
 * run. ServerScratch makes a throwaway database on a PostgreSQL server and drops it when
 * destroyed, and small helpers read sizes and run counts, time runs and end the program with a
 * message.
 */
#include "benchdata.h"

#include "conventions.h"
#include "database.h"
#include "datadirectory.h"
#include "schema.h"
#include "searchindex.h"
#include "starterdata.h"
#include "sqldialect.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace aldmere::bench {

// Converts the elapsed nanoseconds to seconds, keeping the sub-millisecond resolution that
// elapsed() would round away.
double nowSeconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) * 1e-9; }

// Takes the vector by value, so sorting leaves the caller's samples in their order. An odd count
// gives the middle value and an even count the mean of the two middle ones, so {3, 1, 4, 2} sorts
// to {1, 2, 3, 4} and gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Picks the unit by size: 2.5 gives "2.500 s", 0.0042 gives "4.20 ms", and anything under a
// millisecond, such as 0.000015, gives "15.00 us".
QString formatTime(double seconds)
{
    if (seconds >= 1)
        return QStringLiteral("%1 s").arg(seconds, 0, 'f', 3);
    if (seconds >= 1e-3)
        return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 2);
    return QStringLiteral("%1 us").arg(seconds * 1e6, 0, 'f', 2);
}

// Prints the reason to standard error after the application name. Because std::exit does not
// unwind the stack, local objects such as a ServerScratch alive at that point are not destroyed,
// so their database is not dropped.
[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    std::fflush(stderr);
    std::exit(0); // a report, never a failing check
}

// Later sources override earlier ones: the environment variable replaces the default of 100000,
// and each command-line form replaces what came before it. A bare number counts only as the first
// argument. Text that is not a number reads as 0, and the final clamp raises anything below 10,
// including 0 and negatives, to 10.
int entriesWanted(int argc, char **argv)
{
    int total = 100000;
    if (qEnvironmentVariableIsSet("ALDMERE_BENCH_ENTRIES"))
        total = qEnvironmentVariableIntValue("ALDMERE_BENCH_ENTRIES");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // This form consumes the next argument as its value. A trailing "--entries" with nothing
        // after it matches none of the branches and changes nothing.
        if (arg == QLatin1String("--entries") && i + 1 < argc)
            total = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (arg.startsWith(QLatin1String("--entries=")))
            total = arg.mid(10).toInt();
        else if (i == 1 && !arg.startsWith(QLatin1Char('-')))
            total = arg.toInt();
    }
    return std::max(total, 10);
}

// A set variable whose value is 0, negative or not a number gives 1 run. The fallback applies only
// when the variable is unset.
int runsWanted(int fallback)
{
    return qEnvironmentVariableIsSet("ALDMERE_BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("ALDMERE_BENCH_RUNS"))
                                                           : fallback;
}

namespace {

// Deterministic, so every run fills the same files.
class Rng
{
public:
    // A 64-bit xorshift step with shifts 13, 7 and 17. The result is bits 16 to 47 of the new
    // state rather than its low bits.
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return std::uint32_t(m_state >> 16);
    }
    // Reduces by modulo, so n must be positive; below(26) gives 0 to 25.
    int below(int n) { return int(next() % std::uint32_t(n)); }
    // The array length N comes from the reference-to-array parameter, so any of the word lists
    // below can be passed without a separate count.
    template <size_t N>
    QString pick(const char *const (&words)[N]) { return QString::fromLatin1(words[below(int(N))]); }

private:
    // Every Rng starts from this state, so two Rng objects give identical sequences. The state
    // must never become zero, because xorshift keeps zero at zero.
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

// Word lists the filler draws from with Rng::pick. Their order and lengths shape every generated
// row, yet dataSetKey() does not hash them, so changing them leaves cached sets in use unless the
// filler tag there is bumped.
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
// kSurnames also backs surname(), which cycles through its 40 entries.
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

// One prepared plain INSERT naming its columns.
class Inserter
{
public:
    // Builds one ? mark per column and prepares the statement once on the given connection; a
    // failed prepare ends the benchmark with the driver's error.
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
    // Binds values by position, so row must list them in the column order given to the
    // constructor. A count mismatch ends the benchmark before anything is bound, and the one
    // prepared query is re-bound and run for every row.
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

// Splits only on a comma followed by a space, so column lists must use ", " between names. Names
// broken across string literals in the lists below still join, because adjacent literals
// concatenate.
QStringList columns(const char *list) { return QString::fromLatin1(list).split(QStringLiteral(", ")); }

// The area part runs from 1200 to 9199 and the number part always has six digits; for example,
// picks of 34 and 5678 give "01234 105678".
QString phone(Rng &rng)
{
    return QStringLiteral("0%1 %2").arg(1200 + rng.below(8000)).arg(100000 + rng.below(900000));
}

// Three lines: a house number from 1 to 200 with a street, then a town, then a postcode-like line
// of two letters, a number from 1 to 20, a digit and X or Y.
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

// Creates the Inserters for the human section's three one-to-one tables, hands their ownership to
// keep and returns a lambda holding only raw pointers to them. keep must therefore outlive every
// call of the returned RowMaker. Each call writes one row to each table under the same id.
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
        // referenceCode gives 'H' plus the id padded to twelve digits. The three combined name
        // fields come from the same title, names and number, so they always agree with LastName,
        // FirstName and Title.
        const QString number = referenceCode(QLatin1Char('H'), id);
        const HumanNames n = deriveHumanNames(title, first, last, number);
        const QString job = rng.pick(kJobs);
        // A start date from 1990-01-01 up to 11999 days later, stored in both its display and its
        // sortable form.
        const DatePair started = DatePair::fromDate(QDate(1990, 1, 1).addDays(rng.below(12000)));
        // Values follow the Details column list position by position. Sex follows from the title
        // alone: "Mr" gives "Male" and every other title gives "Female". The birth date is a
        // dd/MM/yyyy string rather than a DatePair.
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
        // The score runs from 0 to 10 out of 10, and the final total is three times the score out
        // of 30. A score of 5 or more passes, so 4 gives 12/30 "Failed" and 5 gives 15/30
        // "Passed".
        const int score = rng.below(11);
        assess->insert({id, score, 10, score * 3, 30, score >= 5 ? QStringLiteral("Passed") : QStringLiteral("Failed"),
                        QStringLiteral("Reliable; needs refresher training on %1.").arg(rng.pick(kTypes).toLower())});
    };
}

// Same pattern as humanRows for the risk section: each call writes one Detail row plus one Hazard,
// one Risk_Tbl and one Notes row under the same id.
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
        // An area name plus a number from 1 to 40. It is picked once, so the report text, the
        // description and Location_Area name the same place.
        const QString place = rng.pick(kPlaces) + QLatin1Char(' ') + QString::number(1 + rng.below(40));
        const QString action = rng.pick(kActions);
        const QString object = rng.pick(kObjects);
        const QString equipment = rng.pick(kEquipment) + QStringLiteral(", ") + rng.pick(kEquipment)
                                  + QStringLiteral(" and ") + rng.pick(kEquipment);
        // The assessor is picked once, so Assessed_By and the Notes text name the same person.
        const QString assessor = person(rng);
        // The description is cut to 45 characters with left(), which leaves shorter text whole.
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

// Same pattern for the COSHH section across Details, Acc_Med, Comp_Stab and Info_Hand. The name
// Details also appears in humanRows, but each RowMaker prepares its inserts on the connection of
// the file that fill() was given.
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
        // The substance is picked once, so its name, synonyms, first-aid note and first ingredient
        // agree. The supplier field holds the supplier's name, a newline and a three-line address.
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

// Same pattern for the event section. The review period is ignored, and the next date fills
// Event_Input_Date, so the input date falls a period's months after the event date.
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
        // Number_Injuries runs from 0 to 2, Number_Fatalities is always 0, and the job number runs
        // from J0 to J99998 without padding.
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


} // namespace

QString surname(int index)
{
    // The double modulo maps any index, negatives included, into the 40 entries: 41 gives entry 1,
    // and -1 gives (-1 % 40 + 40) % 40 = 39, where a single % would give -1.
    const int n = int(std::size(kSurnames));
    return QString::fromLatin1(kSurnames[((index % n) + n) % n]);
}

namespace {

// Changes with the tables, their fields and indexes, and with what fill()
// writes (bump the number when the filler changes).
QString dataSetKey()
{
    // Hashes each file name and table name, every field's name, type and width, every index's
    // fields with its empty-field condition, and each table's search index. Separators keep
    // adjacent values from running together into the same bytes. The word lists and generation
    // logic are covered only by the leading tag.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("filler 1"));
    for (const DatabaseDef &d : schema::all()) {
        hash.addData(d.fileName.toUtf8());
        for (const TableDef &t : d.tables) {
            hash.addData(t.name.toUtf8());
            for (const FieldDef &f : t.fields)
                hash.addData(QStringLiteral("|%1:%2:%3").arg(f.name).arg(int(f.type)).arg(f.width).toUtf8());
            for (const IndexDef &index : schema::indexedFields(d, t))
                hash.addData((QLatin1Char('|') + index.fields.join(QLatin1Char(','))
                              + (index.emptyField.isEmpty() ? QString() : QLatin1Char('?') + index.emptyField))
                                 .toUtf8());
            const SearchIndex search = searchIndexOf(d.file, t.name);
            hash.addData(QStringLiteral("|%1:%2").arg(search.name, search.fields.join(QLatin1Char(','))).toUtf8());
        }
    }
    // Keeps 12 hex characters, the first 6 bytes of the digest, as the key used in the cache
    // folder's name.
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// Copies only the plain files at the top level of from, not its subfolders. Each target is removed
// first because QFile::copy does not overwrite an existing file. The first failed copy returns
// false and leaves earlier copies in place.
bool copyFiles(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList names = QDir(from).entryList(QDir::Files);
    for (const QString &n : names) {
        const QString target = QDir(to).filePath(n);
        QFile::remove(target);
        if (!QFile::copy(QDir(from).filePath(n), target))
            return false;
    }
    return true;
}

} // namespace

// The cache folder's name joins name, total and dataSetKey(), so a change of size or schema builds
// a new set beside the old ones instead of reusing one.
CachedData cachedDataSet(const QString &name, int total, const QList<Section> &sections, const QString &workDir)
{
    CachedData out;
    // Falls back to the temporary folder when the platform gives no cache location.
    QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (root.isEmpty())
        root = QDir::tempPath();
    out.cache = QDir(root).filePath(QStringLiteral("aldmere-bench/%1-%2-%3").arg(name).arg(total).arg(dataSetKey()));
    QElapsedTimer t;
    t.start();
    // The final folder's existence alone marks a complete set, and the rename below creates it
    // only after every section is filled.
    if (!QFileInfo::exists(out.cache)) {
        // Built aside and renamed when whole: a run stopped halfway leaves no half data set.
        const QString building =
            out.cache + QStringLiteral(".building-%1").arg(QCoreApplication::applicationPid());
        QDir(building).removeRecursively();
        QString error;
        if (!StarterData::create(building, &error))
            die(QStringLiteral("starter data: ") + error);
        // Each section opens its own file in the building folder and is filled to total. Its
        // Database is destroyed at the end of the iteration, before the next section opens.
        for (const Section section : sections) {
            std::unique_ptr<Database> db =
                DataDirectory(building).open(sectionInfo(section).file, Database::Mode::ReadWrite, &error);
            if (!db)
                die(QStringLiteral("open %1: %2").arg(sectionInfo(section).name, error));
            fill(*db, section, total);
        }
        // If the rename fails but the cache folder now exists, another process finished first; its
        // set is used and this build is discarded. Otherwise the benchmark ends.
        if (!QDir().rename(building, out.cache)) {
            QDir(building).removeRecursively();
            if (!QFileInfo::exists(out.cache))
                die(QStringLiteral("cannot keep the data set in ") + out.cache);
        }
        out.built = true;
        out.buildSeconds = nowSeconds(t);
        // Restarting makes copySeconds count only the copy. When the set was already cached, the
        // timer runs from the start and buildSeconds stays 0.
        t.restart();
    }
    // Copying into workDir on every run keeps the benchmark's writes out of the cache.
    if (!copyFiles(out.cache, workDir))
        die(QStringLiteral("cannot copy the data set from %1 to %2").arg(out.cache, workDir));
    out.copySeconds = nowSeconds(t);
    out.directory = workDir;
    return out;
}

// Continues IDs after the largest existing one and adds only total minus the current count. A file
// already holding total or more entries gets no rows. On an empty table the count is 0 and the
// coalesce makes the first ID 1. Returns the count after the commit.
qint64 fill(Database &db, Section section, int total)
{
    const SectionInfo &info = sectionInfo(section);
    auto entries = [&] {
        return db.scalar(QStringLiteral("SELECT count(*) FROM ") + info.entryTable).value_or(0).toLongLong();
    };
    const qint64 have = entries();
    const qint64 firstId =
        db.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) + 1 FROM ") + info.entryTable).value_or(1).toLongLong();
    using Maker = RowMaker (*)(const QSqlDatabase &, std::vector<std::unique_ptr<Inserter>> &);
    // Any section other than Human, Risk and COSHH falls through to eventRows.
    const Maker make = section == Section::Human ? humanRows
                       : section == Section::Risk ? riskRows
                       : section == Section::COSHH ? coshhRows
                                                   : eventRows;
    // Owns the prepared inserts that the RowMaker points into; it must stay alive until every row
    // is written.
    std::vector<std::unique_ptr<Inserter>> inserters;
    const RowMaker rows = make(db.connection(), inserters);
    // A fresh Rng on each call draws the same sequence, so a top-up repeats the start of the
    // sequence under new IDs.
    Rng rng;
    const QDate base(2015, 1, 1);
    TransactionGuard transaction(db);
    for (qint64 id = firstId; id < firstId + (total - have); ++id) {
        // The entry date falls within 3650 days from 2015-01-01, and the period's leading number
        // gives the months to the next date. For example, 10 Mar 2016 with "6 Months" gives a next
        // date of 10 Sep 2016.
        const QDate on = base.addDays(rng.below(3650));
        const QString period = rng.pick(kPeriods);
        rows(id, rng, DatePair::fromDate(on), period,
             DatePair::fromDate(on.addMonths(period.section(QLatin1Char(' '), 0, 0).toInt())));
    }
    // Destroys the prepared inserts, so none is still active on the connection when the key
    // statements and the commit run.
    inserters.clear();
    // The rows came with their own numbers: counters and row keys go on after them.
    for (const TableDef &table : db.definition().tables) {
        // Runs the dialect's steps for every table of the file, not only the tables written,
        // inside the same transaction; any failing step ends the benchmark.
        for (const SqlFragment &step : db.dialect().keysContinueAfter(table, 0)) {
            if (!db.exec(step.sql, step.params))
                die(QStringLiteral("fill of %1: %2").arg(table.name, db.lastError()));
        }
    }
    if (!transaction.commit())
        die(QStringLiteral("fill commit of %1 failed: %2").arg(info.name, db.lastError()));
    return entries();
}

// Parses the connection text as a URL whose host, port and user query items, when present,
// override the URL's own parts. The path without its leading slash names the database used for
// administration. The QPSQL connection gets its own name, and any failure here ends the benchmark.
ServerScratch::ServerScratch(const QString &connectionText)
    : m_connection(QStringLiteral("bench-server-admin"))
{
    const QUrl url(connectionText);
    const QUrlQuery query(url);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    db.setHostName(query.hasQueryItem(QStringLiteral("host")) ? query.queryItemValue(QStringLiteral("host")) : url.host());
    // Without a port item, url.port() gives -1, the same value as an unset port.
    db.setPort(query.hasQueryItem(QStringLiteral("port")) ? query.queryItemValue(QStringLiteral("port")).toInt() : url.port());
    db.setUserName(query.hasQueryItem(QStringLiteral("user")) ? query.queryItemValue(QStringLiteral("user")) : url.userName());
    db.setDatabaseName(url.path().mid(1));
    if (!db.open())
        die(QStringLiteral("cannot reach the server: ") + db.lastError().text());
    // Built from the process id and the current milliseconds, so repeated or concurrent runs get
    // different names. It holds only letters, digits and underscores, which lets it go into CREATE
    // DATABASE unquoted.
    m_database = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE DATABASE ") + m_database))
        die(QStringLiteral("cannot make a database on the server: ") + q.lastError().text());
    // The copy keeps the credentials, host and query items and changes only the path, so text()
    // reaches the new database the same way.
    QUrl own = url;
    own.setPath(QLatin1Char('/') + m_database);
    m_text = own.toString();
}

// database(m_connection, false) fetches the connection without opening it. The inner block
// destroys db and q before removeDatabase, which expects no handles to the connection to remain.
// FORCE ends other sessions still on the database so the drop can proceed, and the drop's result
// is not checked.
ServerScratch::~ServerScratch()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

} // namespace aldmere::bench
