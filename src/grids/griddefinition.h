#pragma once

#include "sections.h"

#include <QString>

#include <array>

namespace aldmere {

class Database;
class Recordset;

// A section's rating-grid definition as the views read it when they are
// loaded: the first row of its Config_ table in User.mdb, with the stand-in
// texts for empty captions, letters and column descriptions already applied.
// Rows and columns are numbered 1 to 6, rating slots 1 to 3.
class GridDefinition
{
public:
    static constexpr int maxSize = 6;
    static constexpr int maxSlots = 3;

    // A definition with no row behind it: 6 by 6, empty labels, stand-in texts.
    explicit GridDefinition(Section section = Section::Risk);

    // Reads the first row of the section's table; on failure *error says why
    // and the definition is the empty one above.
    static GridDefinition read(const QString &dataDirectory, Section section, QString *error = nullptr);
    static GridDefinition read(Database &userDatabase, Section section, QString *error = nullptr);
    // From the current row of an open Config_ record set (none: the empty definition).
    static GridDefinition fromRecord(const Recordset &row, Section section);

    // "Config_Risk", "Config_COSHH" or "Config_Events".
    static QString tableName(Section section);
    // 3, 4 or 5 for "3R x 3C", "4R x 4C", "5R x 5C"; 6 for any other text.
    static int sizeFromText(const QString &mainGrid);
    static QString unknownDescription() { return QStringLiteral("Unknown Description ?"); }
    static QString notUsed() { return QStringLiteral("Not Used"); }

    // The rating number of cell (row, column): their product in two digits, "01" to "36".
    static QString ratingNumber(int row, int column);
    // Cell name "G11" ... "G66".
    static QString cellName(int row, int column);

    Section section() const { return m_section; }
    int size() const { return m_size; }
    // COSHH rates once, Risk and Event three times.
    int slotCount() const { return m_section == Section::COSHH ? 1 : maxSlots; }

    QString topTitle() const { return m_topTitle; }
    QString columnReference(int column) const { return m_columnRefs.at(column - 1); }
    QString sideTitle(int row) const { return m_sideTitles.at(row - 1); }
    QString rowHeading(int row) const { return m_rowHeadings.at(row - 1); }
    QString slotCaption(int slot) const { return m_captions.at(slot - 1); }
    QString slotLetter(int slot) const { return m_letters.at(slot - 1); }
    QString columnDescription(int column) const { return m_columnDescs.at(column - 1); }

    // First character of the row heading and the column reference, each and
    // together trimmed; an empty heading leaves the column reference alone.
    QString gridReference(int row, int column) const;

private:
    Section m_section;
    int m_size = maxSize;
    QString m_topTitle;
    std::array<QString, maxSize> m_columnRefs;
    std::array<QString, maxSize> m_sideTitles;
    std::array<QString, maxSize> m_rowHeadings;
    std::array<QString, maxSize> m_columnDescs;
    std::array<QString, maxSlots> m_captions;
    std::array<QString, maxSlots> m_letters;
};

} // namespace aldmere
