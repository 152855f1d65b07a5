/*
 * Defines the COSHH database: its file name and four tables. Details has a counter ID, and the
 * other three have a long-integer ID. The build helpers make each table, and table() takes single
 * fields and whole field lists alike, so ingredients() and gridCells() splice a run of fields in
 * where they stand.
 */
#include "schema.h"
#include "schemabuild.h"

namespace aldmere::schema {

using namespace build;

namespace {

// The substance's main record. ID is the file's only counter. COSHH_Reference's 15 characters
// match the COSHH_Reference kept in the event Info table, and both review dates go through
// datePair with 15 and 10.
TableDef coshhDetailsTable()
{
    return table("Details",
                 counter("ID"),
                 text("COSHH_Reference", 15),
                 text("Sheet_Reference", 15),
                 text("Substance_Name", 200),
                 text("Synonyms_Trade_Names", 250),
                 text("Task_Process_Description", 250),
                 text("Supplier", 150),
                 text("Supplier_Telephone", 25),
                 text("Supplier_Fax", 25),
                 text("Emergency_Telephone", 25),
                 text("Review_By", 35),
                 datePair("Review_Date", 15, 10),
                 text("Period", 10),
                 datePair("Next_Review_Date", 15, 10),
                 text("Ostrel", 10));
}

// Spill, fire and medical data. The accident rating keeps two characters for its number and two
// for its grid reference. On the five by five grid seeded in starterdata.cpp, a rating of row
// times column is at most 5 × 5 = 25, which fits.
TableDef accMedTable()
{
    return table("Acc_Med",
                 longInt("ID"),
                 text("Release_measures_Air", 250),
                 text("Release_measures_Water", 250),
                 memo("Release_measures_Other", 1000),
                 text("Ecological", 250),
                 text("Fire_and_Explosion_Hazards", 200),
                 text("Fire_Fighting_Procedures", 200),
                 text("Extinguishing_Media", 160),
                 text("Flamable_limits_in_Air_Lower", 15),
                 text("Flamable_limits_in_Air_Upper", 15),
                 text("Flash_Point_Method", 200),
                 text("Flash_Point_oC", 10),
                 text("Auto_Ignition_Temperature_oC", 10),
                 text("Notify_Emergency_Services", 30),
                 text("Accident_Rating_Number", 2),
                 text("Accident_Rating_Grid_Ref", 2),
                 gridCells(),
                 text("Medical_Symptoms", 200),
                 text("Eye_Contact", 150),
                 text("Target_Organs", 100),
                 text("Skin_Contact_Absorption", 150),
                 text("Inhalation", 150),
                 text("Ingestion_Cuts", 150),
                 text("Injection", 150),
                 text("Ingestion_Swallowing", 150),
                 text("Carcinogenicity", 150),
                 text("Toxic_Dose", 50),
                 text("Other_Chronic_Effects", 150),
                 text("Sensitizer", 100),
                 text("Acute_and_Chronic_Hazards", 150),
                 memo("First_Aid_Medical_Notes_Full", 2000));
}

// The four ingredients, each with name, CAS number, content and health class together.
QList<FieldDef> ingredients()
{
    QList<FieldDef> fields;
    // Fields are grouped by ingredient, not by kind. For example, n = 2 gives Ingredient_2_Name,
    // Ingredient_2_Cas_No, Ingredient_2_Percent_Content and Ingredient_2_Health_Class_NC, which
    // makes sixteen fields in all.
    for (int n = 1; n <= 4; ++n) {
        const QString stem = QStringLiteral("Ingredient_%1_").arg(n);
        fields.append({stem + QStringLiteral("Name"), FieldType::Text, 100});
        fields.append({stem + QStringLiteral("Cas_No"), FieldType::Text, 20});
        fields.append({stem + QStringLiteral("Percent_Content"), FieldType::Text, 5});
        fields.append({stem + QStringLiteral("Health_Class_NC"), FieldType::Text, 20});
    }
    return fields;
}

// Physical properties, composition and reactivity. The sixteen ingredient fields sit between
// Boiling_Point_oC and Stability.
TableDef compStabTable()
{
    return table("Comp_Stab",
                 longInt("ID"),
                 text("Colour", 100),
                 text("Appearance", 250),
                 text("Odour_Taste", 250),
                 text("Solubility_Description", 250),
                 text("Solubility_Value", 30),
                 text("Viscosity_at_20_oC", 20),
                 text("Density", 20),
                 text("Specific_Gravity", 20),
                 text("MOL_Weight", 10),
                 text("Acidity_Alkalinity", 20),
                 text("PH", 10),
                 text("Vapour_Pressure", 30),
                 text("Vapour_Density", 10),
                 text("Evaperation_Rate", 20),
                 text("Freezing_Point_oC", 10),
                 text("Melting_Point_oC", 10),
                 text("Boiling_Point_oC", 10),
                 ingredients(),
                 text("Stability", 150),
                 text("Conditions_to_Avoid", 150),
                 text("Incompatible_Specific_Chemicals", 200),
                 text("Incompatible_Materials", 200),
                 text("Hazardous_Polymerization", 200),
                 text("Materials_to_Avoid", 150),
                 text("Hazardous_Decomposition_Products", 200),
                 text("Hazardous_Decomposition_Temperature", 10),
                 text("Reaction_with_Water", 150),
                 text("Reaction_with_Air", 150),
                 text("Reaction_with_Light", 150),
                 text("Reaction_with_Heat", 150));
}

// Regulatory, transport, storage and protection data. The ten hazard flags from Explosive to
// Environment take three characters each, and the table ends with an OLE object field.
TableDef infoHandTable()
{
    return table("Info_Hand",
                 longInt("ID"),
                 text("Phrases", 250),
                 text("Regulatory_References", 250),
                 text("Information_Sources", 250),
                 text("Label_For_Supply", 250),
                 text("Notes", 250),
                 text("Explosive", 3),
                 text("Oxidising", 3),
                 text("Highly_Flammable", 3),
                 text("Extremely_Flammable", 3),
                 text("Irritant", 3),
                 text("Toxic", 3),
                 text("Very_Toxic", 3),
                 text("Corrosive", 3),
                 text("Harmful", 3),
                 text("Environment", 3),
                 text("Transport_Criterion", 200),
                 text("CPL_Classification", 20),
                 text("DTI_Category", 8),
                 text("Transport_Name", 100),
                 text("Road_UN_Number", 20),
                 text("Air_UN_Number", 20),
                 text("Sea_UN_Number", 20),
                 text("IMDG_Code", 20),
                 memo("Storage_Criterion", 500),
                 memo("Handling_Criterion", 500),
                 text("Usage_Criterion", 150),
                 memo("Disposal_Criterion", 500),
                 text("LT_Exposure", 20),
                 text("ST_Exposure", 20),
                 text("Ventilation", 100),
                 text("Skin_Protection", 150),
                 text("Breathing_Protection", 150),
                 text("Eye_Protection", 150),
                 text("Other_Protection", 150),
                 object("OLE_Object"));
}

} // namespace

// Pairs DbFile::COSHH with COSHH.MDB and lists the four tables in the order they are defined
// above.
DatabaseDef coshhDatabase()
{
    return {DbFile::COSHH,
            QStringLiteral("COSHH.MDB"),
            {coshhDetailsTable(), accMedTable(), compStabTable(), infoHandTable()}};
}

} // namespace aldmere::schema
