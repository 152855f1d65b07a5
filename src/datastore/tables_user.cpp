/*
 * Describes User.mdb. userDatabase lists the User, Addresses and Passwords tables, plus three
 * rating-grid tables that gridConfigTable builds under different names. User, Addresses and the
 * grid tables have no ID field, so table.field("ID") finds nothing and indexedFields adds no ID
 * index for them.
 */
#include "schema.h"
#include "schemabuild.h"

namespace aldmere::schema {

using namespace build;

namespace {

TableDef userTable()
{
    return table("User",
                 text("User_Name", 65),
                 text("User_Address", 250),
                 text("User_Telephone", 25),
                 text("User_Fax", 25),
                 text("Type_of_Business", 40),
                 memo("Notes", 2000),
                 text("Initials", 3),
                 text("Human_User1", 20),
                 text("Human_Assess_1", 20),
                 text("Event_User1", 7));
}

// Addresses has no key field; its two notes fields are memos of 2000 and the rest are plain text.
TableDef addressesTable()
{
    return table("Addresses",
                 text("HandS_Director", 25),
                 text("HandS_Officer", 25),
                 text("HandS_Enforcing_Authority", 150),
                 text("HandS_Office", 250),
                 text("HandS_Telephone", 25),
                 text("HandS_Fax", 25),
                 memo("HandS_Notes", 2000),
                 text("Fire_Authority", 250),
                 text("Fire_Authority_Telephone", 25),
                 text("Fire_Authority_Fax", 25),
                 text("Fire_Authority_Officer", 25),
                 memo("Fire_Authority_Notes", 2000));
}

TableDef passwordsTable()
{
    // User_Name here allows 35 characters, fewer than the 65 of the User table's User_Name.
    return table("Passwords",
                 // Numbered 1 to 10 by the program itself, not by the engine.
                 longInt("ID"),
                 text("User_Name", 35),
                 // Holds a salted hash, never the typed password.
                 text("User_Password", 255),
                 text("User_Level", 15));
}

// One rating-grid definition; the Risk, COSHH and Event grids share the layout.
TableDef gridConfigTable(const char *name)
{
    // Each call builds the same fields under the name given. The series calls add numbered groups
    // whose exact names and sizes come from the series helper.
    return table(name,
                 text("Main_Grid", 10),
                 text("QF_Grid", 10),
                 text("Top_Title", 12),
                 series("Top_Ref_", 1, 6, 1),
                 series("Side_Title_", 1, 6, 1),
                 series("Side_Ref_", 1, 6, 16),
                 series("Radio_Button_", 1, 3, 36),
                 series("Radio_Button_Letter_", 1, 3, 1),
                 series("Column_Desc_", 1, 6, 30));
}

} // namespace

DatabaseDef userDatabase()
{
    // The three grid tables differ only in name: Config_Risk, Config_COSHH and Config_Events.
    return {DbFile::User,
            QStringLiteral("User.mdb"),
            {userTable(),
             addressesTable(),
             passwordsTable(),
             gridConfigTable("Config_Risk"),
             gridConfigTable("Config_COSHH"),
             gridConfigTable("Config_Events")}};
}

} // namespace aldmere::schema
