/*
 * Shows and edits one COSHH substance spread over three tables, Acc_Med, Comp_Stab and Info_Hand,
 * as a series of pages built mostly from the static box lists below. Each box is bound through the
 * binder of its own table. The Information page adds ten hazard symbol buttons whose pictures
 * follow a Yes or other value in Info_Hand fields, and a click flips that value. The Accident page
 * holds a RatingGrid built from a definition read once in the constructor. The grid is loaded from
 * the Acc_Med row in loaded() and saved with it in writeRow(). closed() stores the current tab
 * index, and the next loaded() returns to it.
 */
#include "coshhview.h"

#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "ratinggrid.h"
#include "recordset.h"
#include "session.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString accMed = QStringLiteral("Acc_Med");
const QString compStab = QStringLiteral("Comp_Stab");
const QString infoHand = QStringLiteral("Info_Hand");
const QString keyPrefix = QStringLiteral("COSHH.");
// Only this exact text counts as a set symbol. Anything else, empty included, shows the unset
// picture and flips to Yes.
const QString yes = QStringLiteral("Yes");

using Box = DetailView::Box;
using Column = QList<Box>;

// Shorthands that pair a table with a multi-line or single-line text spec.
Box multi(const QString &table, const QString &label, const QString &field, int width)
{
    return {table, fieldSpec(label, field, FieldKind::Multi, width)};
}
Box text(const QString &table, const QString &label, const QString &field, int width)
{
    return {table, fieldSpec(label, field, FieldKind::Text, width)};
}

// For each symbol: the name used for its tooltip, accessible name and value box label; its
// Info_Hand field; and the stem of its picture files. The file is the stem plus "c.ico" when set
// and "b.ico" otherwise, e.g. "iexc.ico".
const struct {
    const char *name;
    const char *field;
    const char *stem;
} symbolTable[] = {
    {"Explosive", "Explosive", "iex"},
    {"Oxidising", "Oxidising", "iox"},
    {"Highly Flammable", "Highly_Flammable", "ihf"},
    {"Extremely Flammable", "Extremely_Flammable", "iet"},
    {"Irritant", "Irritant", "iir"},
    {"Toxic", "Toxic", "ito"},
    {"Very Toxic", "Very_Toxic", "ivt"},
    {"Corrosive", "Corrosive", "ico"},
    {"Harmful", "Harmful", "iha"},
    {"Dangerous for the Environment", "Environment", "ien"},
};

// Placed on the Information page above the symbols.
const Column informationTab{
    multi(infoHand, "Phrases", "Phrases", 250),
    multi(infoHand, "Regulatory References", "Regulatory_References", 250),
    multi(infoHand, "Information Sources", "Information_Sources", 250),
    multi(infoHand, "Label for Supply", "Label_For_Supply", 250),
    multi(infoHand, "Notes", "Notes", 250),
};

// Placed three to a line on the Composition page.
const Column compositionTab{
    text(compStab, "Colour", "Colour", 100),
    multi(compStab, "Appearance / Physical Form", "Appearance", 250),
    multi(compStab, "Odour / Taste", "Odour_Taste", 250),
    multi(compStab, "Solubility", "Solubility_Description", 250),
    text(compStab, "Solubility Value", "Solubility_Value", 30),
    text(compStab, "Viscosity @ 20 oC", "Viscosity_at_20_oC", 20),
    text(compStab, "Density", "Density", 20),
    text(compStab, "Specific Gravity", "Specific_Gravity", 20),
    text(compStab, "MOL Weight", "MOL_Weight", 10),
    {compStab, listSpec("Acidity/Alkalinity", "Acidity_Alkalinity", 20, {"Acid", "Alkaline"})},
    text(compStab, "PH", "PH", 10),
    text(compStab, "Vapour Pressure", "Vapour_Pressure", 30),
    text(compStab, "Vapour Density", "Vapour_Density", 10),
    text(compStab, "Evaporation Rate", "Evaperation_Rate", 20),
    text(compStab, "Freezing Point oC", "Freezing_Point_oC", 10),
    text(compStab, "Melting Point oC", "Melting_Point_oC", 10),
    text(compStab, "Boiling Point oC", "Boiling_Point_oC", 10),
};

// The ingredient table: its headings, and each column's field (with the row
// number in place of %1) and width.
const struct {
    const char *heading;
    // %1 takes the row number 1 to 4, e.g. "Ingredient_2_Cas_No".
    const char *field;
    // Widths of 100 or more get a column stretch of 3 and the rest 1, so the name column is three
    // times as wide as each of the others.
    int width;
} ingredientColumns[] = {
    {"Ingredient Name", "Ingredient_%1_Name", 100},
    {"Cas Number", "Ingredient_%1_Cas_No", 20},
    {"% Content", "Ingredient_%1_Percent_Content", 5},
    {"Health Class", "Ingredient_%1_Health_Class_NC", 20},
};

// Two columns, each a FormPage filled top to bottom.
const QList<Column> stabilityTab{
    {
        multi(compStab, "Stability", "Stability", 150),
        multi(compStab, "Conditions to Avoid", "Conditions_to_Avoid", 150),
        multi(compStab, "Incompatible Specific Chemicals", "Incompatible_Specific_Chemicals", 200),
        multi(compStab, "Incompatible Materials", "Incompatible_Materials", 200),
        multi(compStab, "Hazardous Polmerization", "Hazardous_Polymerization", 200),
        multi(compStab, "Materials to Avoid", "Materials_to_Avoid", 150),
    },
    {
        multi(compStab, "Hazardous Decomposition Products", "Hazardous_Decomposition_Products", 200),
        text(compStab, "Hazardous Decomposition Temperature", "Hazardous_Decomposition_Temperature", 10),
        multi(compStab, "Reaction With Water", "Reaction_with_Water", 150),
        multi(compStab, "Reaction With Air", "Reaction_with_Air", 150),
        multi(compStab, "Reaction With Light", "Reaction_with_Light", 150),
        multi(compStab, "Reaction With Heat", "Reaction_with_Heat", 150),
    },
};

// The road, air and sea numbers sit together. The air and sea ones share the label "UN Number" and
// get their captions from captionBeside.
const QList<Column> handlingTab{
    {
        multi(infoHand, "Transport Criterion", "Transport_Criterion", 200),
        text(infoHand, "CPL Classification", "CPL_Classification", 20),
        text(infoHand, "DTI", "DTI_Category", 8),
        text(infoHand, "Transport Name", "Transport_Name", 100),
        text(infoHand, "Road UN Number", "Road_UN_Number", 20),
        text(infoHand, "UN Number", "Air_UN_Number", 20),
        text(infoHand, "UN Number", "Sea_UN_Number", 20),
        text(infoHand, "IMDG Code", "IMDG_Code", 20),
        multi(infoHand, "Storage Criterion, Location and Temperature", "Storage_Criterion", 500),
        multi(infoHand, "Handling Criterion", "Handling_Criterion", 500),
    },
    {
        multi(infoHand, "Usage Criterion", "Usage_Criterion", 150),
        multi(infoHand, "Disposal Criterion", "Disposal_Criterion", 500),
        text(infoHand, "LT Exposure", "LT_Exposure", 20),
        text(infoHand, "ST Exposure", "ST_Exposure", 20),
        multi(infoHand, "Ventilation", "Ventilation", 100),
        multi(infoHand, "Skin Protection", "Skin_Protection", 150),
        multi(infoHand, "Breathing Protection", "Breathing_Protection", 150),
        multi(infoHand, "Eye Protection", "Eye_Protection", 150),
        multi(infoHand, "Other Protection and Precautions", "Other_Protection", 150),
    },
};

// The accident tab: every box but the fire fighting one on the left; that one
// heads the right half, above the rating grid.
const Column accidentLeft{
    multi(accMed, "Release measures Air", "Release_measures_Air", 250),
    multi(accMed, "Release Measures Other", "Release_measures_Other", 1000),
    multi(accMed, "Release Measures Water", "Release_measures_Water", 250),
    multi(accMed, "Ecological Impact", "Ecological", 250),
    multi(accMed, "Fire and Explosion Hazards", "Fire_and_Explosion_Hazards", 200),
    multi(accMed, "Extinguishing Media / Method", "Extinguishing_Media", 160),
    multi(accMed, "Flash Point Method", "Flash_Point_Method", 200),
    text(accMed, "Flammable Limits in Air (Lower)", "Flamable_limits_in_Air_Lower", 15),
    text(accMed, "Upper", "Flamable_limits_in_Air_Upper", 15),
    text(accMed, "Flash Point oC", "Flash_Point_oC", 10),
    text(accMed, "Auto Ignition Temp oC", "Auto_Ignition_Temperature_oC", 10),
    {accMed, listSpec("Notify Rescue Services", "Notify_Emergency_Services", 30,
                      {"Ambulance", "Fire", "Police", "Ambulance, Fire", "Ambulance, Police", "Fire, Police"})},
};
// Heads the Accident page's right column, above the rating grid.
const Box fireFighting =
    multi(accMed, "Fire Fighting / Emergency Response Procedure", "Fire_Fighting_Procedures", 200);

const QList<Column> medicalTab{
    {
        multi(accMed, "Medical Symptoms", "Medical_Symptoms", 200),
        multi(accMed, "Eye Contact", "Eye_Contact", 150),
        multi(accMed, "Target Organs", "Target_Organs", 100),
        multi(accMed, "Skin Contact / Absorption", "Skin_Contact_Absorption", 150),
        multi(accMed, "Inhalation", "Inhalation", 150),
        multi(accMed, "Ingestion Cuts", "Ingestion_Cuts", 150),
        multi(accMed, "Injection", "Injection", 150),
    },
    {
        multi(accMed, "Ingestion Swallowing", "Ingestion_Swallowing", 150),
        multi(accMed, "Carcinogenicity", "Carcinogenicity", 150),
        multi(accMed, "Toxic Dose", "Toxic_Dose", 50),
        multi(accMed, "Other Chronic Effects", "Other_Chronic_Effects", 150),
        multi(accMed, "Sensitizer", "Sensitizer", 100),
        multi(accMed, "Acute and Chronic Hazards", "Acute_and_Chronic_Hazards", 150),
        multi(accMed, "First Aid and medical Notes", "First_Aid_Medical_Notes_Full", 2000),
    },
};

// Boxes that share a label with another box carry a caption beside them
// (the label text stays as the program has always had it).
QLabel *captionBeside(const QString &field)
{
    // Only these two fields get a caption.
    static const QHash<QString, QString> captions{{QStringLiteral("Air_UN_Number"), QStringLiteral("by air")},
                                                  {QStringLiteral("Sea_UN_Number"), QStringLiteral("by sea")}};
    // Any other field finds no caption and gets null, so no caption is added.
    const QString caption = captions.value(field);
    if (caption.isEmpty())
        return nullptr;
    auto *label = new QLabel(caption);
    // One width for all, so that the boxes end alike.
    int widest = 0;
    // Measured over both captions, so either label is as wide as the wider one.
    for (const QString &each : captions)
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(each));
    label->setMinimumWidth(widest);
    return label;
}

FormPage *addColumn(DetailView &view, QHBoxLayout *columns, const Column &boxes, int pairs = 1)
{
    auto *page = new FormPage(pairs);
    // Each box is bound through its own table's binder, so one column could mix tables.
    for (const Box &b : boxes)
        page->add(view.binder(b.table), b.spec, captionBeside(b.spec.field));
    // Stretch 1 for every column, so the columns split the width evenly.
    columns->addWidget(page, 1);
    return page;
}

// A tab whose boxes stand in columns side by side, each filled top to bottom.
QList<FormPage *> addColumnsTab(DetailView &view, const QString &title, const QList<Column> &columns)
{
    auto *tab = new QWidget;
    tab->setObjectName(title);
    auto *line = new QHBoxLayout(tab);
    line->setContentsMargins(0, 0, 0, 0);
    QList<FormPage *> pages;
    for (const Column &c : columns)
        pages << addColumn(view, line, c);
    view.tabs()->addTab(tab, title);
    return pages;
}

} // namespace

QStringList CoshhView::symbolFields()
{
    QStringList fields;
    // In symbolTable order.
    for (const auto &s : symbolTable)
        fields << QLatin1String(s.field);
    return fields;
}

CoshhView::CoshhView(Session &session, Database &coshhDb, QWidget *parent)
    : DetailView(session, {QStringLiteral("COSHH"), initialTitle(), keyPrefix}, parent)
{
    // Read once: a changed definition shows when the view is made again.
    m_definition = GridDefinition::read(session.dataDirectory, Section::COSHH);
    setDatabase(&coshhDb);
    // Loaded and written in this order.
    addTable(accMed, missing(), QStringLiteral("The substance's accident and medical page"));
    addTable(compStab, missing(), QStringLiteral("The substance's composition and stability page"));
    addTable(infoHand, missing(), QStringLiteral("The substance's information and handling page"));

    // The pages are built in this order.
    buildInformationTab();
    buildCompositionTab();
    addColumnsTab(*this, QStringLiteral("Stability"), stabilityTab);
    addColumnsTab(*this, QStringLiteral("Handling"), handlingTab);
    // Two boxes share the label "UN Number": a caption beside each and its name tell them apart.
    box(QStringLiteral("Air_UN_Number"))->setAccessibleName(QStringLiteral("UN Number (air)"));
    box(QStringLiteral("Sea_UN_Number"))->setAccessibleName(QStringLiteral("UN Number (sea)"));
    // Needs m_definition, read at the start of the constructor, for its rating grid.
    buildAccidentTab();
    addColumnsTab(*this, QStringLiteral("Medical"), medicalTab);
    resize(1240, 680);
}

void CoshhView::buildInformationTab()
{
    FormPage *page = addPage(QStringLiteral("Information"));
    // The five Info_Hand text boxes come first, then the symbol frame.
    for (const Box &b : informationTab)
        place(page, b.table, b.spec);

    auto *frame = new QGroupBox(QStringLiteral("Click on Picture to Change"));
    auto *row = new QGridLayout(frame);
    int column = 0;
    for (const auto &s : symbolTable) {
        // Each button is owned by the frame; the Symbol keeps the field, the picture stem and the
        // button.
        Symbol symbol{QLatin1String(s.field), QLatin1String(s.stem), new QToolButton(frame)};
        symbol.button->setObjectName(symbol.field + QStringLiteral("_Picture"));
        symbol.button->setAccessibleName(QLatin1String(s.name));
        symbol.button->setToolTip(QLatin1String(s.name));
        symbol.button->setIconSize(QSize(32, 32));
        symbol.button->setAutoRaise(true);
        // The field is copied into the lambda so each button toggles its own field.
        const QString field = symbol.field;
        connect(symbol.button, &QToolButton::clicked, this, [this, field] { toggleSymbol(field); });
        // Each button is handed to writes(), as the editors' Update buttons are.
        writes(session(), symbol.button);
        // The field's own box, small and borderless, shows its text under the picture.
        auto *value = static_cast<QLineEdit *>(
            binder(infoHand).add(fieldSpec(QLatin1String(s.name), symbol.field, FieldKind::Text, 3), frame));
        // The box is bound to the Info_Hand field, so a toggle's setText reaches the stored value.
        // Being read-only and out of the tab order, it changes only through its picture.
        value->setFrame(false);
        value->setReadOnly(true);
        value->setFocusPolicy(Qt::NoFocus);
        value->setAlignment(Qt::AlignCenter);
        value->setMaximumWidth(48);
        // The picture goes in row 0 and its value in row 1, one grid column per symbol, ten in
        // all.
        row->addWidget(symbol.button, 0, column, Qt::AlignHCenter);
        row->addWidget(value, 1, column, Qt::AlignHCenter);
        ++column;
        m_symbols.append(symbol);
        // Shows the picture for what the box holds now; loaded() repeats this after every load.
        showSymbol(symbol);
    }
    page->addRow(QStringLiteral("Category and Warnings"), frame, true);
}

void CoshhView::buildCompositionTab()
{
    FormPage *page = addPage(QStringLiteral("Composition"), 3);
    for (const Box &b : compositionTab)
        place(page, b.table, b.spec);

    auto *ingredients = new QWidget;
    auto *table = new QGridLayout(ingredients);
    table->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    for (const auto &c : ingredientColumns) {
        // Row 0 holds the headings.
        table->addWidget(new QLabel(QLatin1String(c.heading), ingredients), 0, column);
        table->setColumnStretch(column, c.width >= 100 ? 3 : 1);
        ++column;
    }
    // Four ingredient rows, grid rows 1 to 4, each with a box per column. Row 3's second box is
    // labelled "Cas Number 3" on the field "Ingredient_3_Cas_No".
    for (int n = 1; n <= 4; ++n) {
        column = 0;
        for (const auto &c : ingredientColumns) {
            const QString label = QStringLiteral("%1 %2").arg(QLatin1String(c.heading)).arg(n);
            const QString field = QString::fromLatin1(c.field).arg(n);
            table->addWidget(binder(compStab).add(fieldSpec(label, field, FieldKind::Text, c.width), ingredients), n,
                             column++);
        }
    }
    page->addRow(QStringLiteral("Other Ingredients"), ingredients, true);
}

void CoshhView::buildAccidentTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("Accident"));
    auto *line = new QHBoxLayout(tab);
    line->setContentsMargins(0, 0, 0, 0);
    // Left column: two boxes to a line.
    addColumn(*this, line, accidentLeft, 2);
    // Right column: the fire fighting box, then the grid below it.
    FormPage *right = addColumn(*this, line, {fireFighting});
    m_grid = new RatingGrid(session(), m_definition);
    right->addRow(QString(), m_grid, true);
    tabs()->addTab(tab, QStringLiteral("Accident"));
}

void CoshhView::showSymbol(const Symbol &symbol)
{
    // Example: Explosive with "Yes" shows "iexc.ico"; with "No" or empty it shows "iexb.ico".
    const bool set = text(symbol.field) == yes;
    // The path is kept in the "picture" property, which symbolPicture reads back.
    const QString file = programFile(symbol.stem + (set ? QStringLiteral("c.ico") : QStringLiteral("b.ico")));
    symbol.button->setIcon(QIcon(file));
    symbol.button->setProperty("picture", file);
}

void CoshhView::toggleSymbol(const QString &field)
{
    for (const Symbol &s : std::as_const(m_symbols)) {
        if (s.field == field) {
            // Yes becomes No, and any other value becomes Yes. A field not in the list matches
            // nothing, so nothing changes.
            setText(field, text(field) == yes ? QStringLiteral("No") : yes);
            showSymbol(s);
        }
    }
}

QToolButton *CoshhView::symbolButton(const QString &field) const
{
    // A linear search over the ten symbols; null for a field without one.
    for (const Symbol &s : m_symbols) {
        if (s.field == field)
            return s.button;
    }
    return nullptr;
}

QString CoshhView::symbolPicture(const QString &field) const
{
    const QToolButton *b = symbolButton(field);
    // Returns only the file name, e.g. "iexc.ico", and an empty string for a field with no button.
    return b ? QFileInfo(b->property("picture").toString()).fileName() : QString();
}

void CoshhView::loaded()
{
    // The grid reads the Acc_Med row loaded for this entry.
    m_grid->load(*row(accMed));
    // The symbol values have just changed, so every picture is redrawn.
    for (const Symbol &s : std::as_const(m_symbols))
        showSymbol(s);
    // Returns to the tab stored by closed().
    tabs()->setCurrentIndex(m_lastTab);
}

bool CoshhView::writeRow(const QString &table, Recordset &rs)
{
    // A failed base write stops here, and the grid is not saved.
    if (!DetailView::writeRow(table, rs))
        return false;
    // The grid is written with the row it was loaded from, every time.
    return table != accMed || m_grid->save(rs);
}

void CoshhView::closed()
{
    // Kept for the next loaded().
    m_lastTab = tabs()->currentIndex();
}

} // namespace aldmere
