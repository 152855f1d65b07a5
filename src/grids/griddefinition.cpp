#include "griddefinition.h"

#include "datadirectory.h"
#include "recordset.h"

namespace aldmere {

namespace {

QString orStandIn(const QString &value, const QString &standIn)
{
    // Only an empty value is replaced; a value of spaces is kept as it stands.
    return value.isEmpty() ? standIn : value;
}

} // namespace

GridDefinition::GridDefinition(Section section) : m_section(section)
{
    // All six column descriptions start as "Not Used", but captions and letters are set only for
    // the slots the section has, so a COSHH definition keeps slots 2 and 3 empty.
    m_columnDescs.fill(notUsed());
    // Slots a section does not rate stay empty: the COSHH view reads slot 1 only.
    for (int slot = 1; slot <= slotCount(); ++slot) {
        m_captions.at(slot - 1) = unknownDescription();
        m_letters.at(slot - 1) = unknownDescription();
    }
}

GridDefinition GridDefinition::read(const QString &dataDirectory, Section section, QString *error)
{
    QString why;
    auto db = DataDirectory(dataDirectory).open(DbFile::User, Database::Mode::ReadOnly, &why);
    if (!db) {
        // The caller's error string is touched only when a pointer is given.
        if (error)
            *error = why;
        return GridDefinition(section);
    }
    return read(*db, section, error);
}

GridDefinition GridDefinition::read(Database &userDatabase, Section section, QString *error)
{
    Recordset rs(userDatabase);
    if (!rs.open(tableName(section))) {
        if (error)
            *error = rs.lastError();
        return GridDefinition(section);
    }
    // The record set is read at whichever row it stands on after open, which is the first.
    GridDefinition def = fromRecord(rs, section);
    rs.close();
    return def;
}

GridDefinition GridDefinition::fromRecord(const Recordset &row, Section section)
{
    GridDefinition def(section);
    // An empty table is no error: the empty definition comes back and *error is left as it was.
    if (!row.hasCurrent())
        return def;
    def.m_size = sizeFromText(row.text(QStringLiteral("Main_Grid")));
    def.m_topTitle = row.text(QStringLiteral("Top_Title"));
    // All six rows and columns are read even when the size is smaller, so hidden headings still
    // have their stored text.
    for (int k = 1; k <= maxSize; ++k) {
        def.m_columnRefs.at(k - 1) = row.text(QStringLiteral("Top_Ref_%1").arg(k));
        def.m_sideTitles.at(k - 1) = row.text(QStringLiteral("Side_Title_%1").arg(k));
        def.m_rowHeadings.at(k - 1) = row.text(QStringLiteral("Side_Ref_%1").arg(k));
        def.m_columnDescs.at(k - 1) = orStandIn(row.text(QStringLiteral("Column_Desc_%1").arg(k)), notUsed());
    }
    // def.slotCount() depends on the section, so a COSHH row has only Radio_Button_1 and
    // Radio_Button_Letter_1 read.
    for (int slot = 1; slot <= def.slotCount(); ++slot) {
        def.m_captions.at(slot - 1) =
            orStandIn(row.text(QStringLiteral("Radio_Button_%1").arg(slot)), unknownDescription());
        def.m_letters.at(slot - 1) =
            orStandIn(row.text(QStringLiteral("Radio_Button_Letter_%1").arg(slot)), unknownDescription());
    }
    return def;
}

QString GridDefinition::tableName(Section section)
{
    switch (section) {
    case Section::COSHH:
        return QStringLiteral("Config_COSHH");
    case Section::Event:
        return QStringLiteral("Config_Events");
    case Section::Risk:
    case Section::Human:
        break;
    }
    // Risk and Human share Config_Risk.
    return QStringLiteral("Config_Risk");
}

int GridDefinition::sizeFromText(const QString &mainGrid)
{
    if (mainGrid == QLatin1String("3R x 3C"))
        return 3;
    if (mainGrid == QLatin1String("4R x 4C"))
        return 4;
    if (mainGrid == QLatin1String("5R x 5C"))
        return 5;
    // The match is exact and case-sensitive, so "3r x 3c", an empty text or any other text gives
    // 6.
    return 6;
}

QString GridDefinition::ratingNumber(int row, int column)
{
    // Row 2, column 3 gives "06"; row 6, column 6 gives "36".
    return QStringLiteral("%1").arg(row * column, 2, 10, QLatin1Char('0'));
}

QString GridDefinition::cellName(int row, int column)
{
    return QStringLiteral("G%1%2").arg(row).arg(column);
}

QString GridDefinition::gridReference(int row, int column) const
{
    // Only the heading's first character counts, taken before trimming: heading "High" and
    // reference " 3 " give "H3", while a heading starting with a space adds nothing, leaving "3".
    const QString first = rowHeading(row).left(1).trimmed();
    return (first + columnReference(column).trimmed()).trimmed();
}

} // namespace aldmere
