#pragma once

#include "sections.h"

#include <QString>

#include <array>

namespace aldmere {

// One data line: what to count and how to label it.
struct DataLine {
    QString field; // an offered field name, or sqlStatementField()
    QString op = QStringLiteral("Like");
    QString matchText;
    QString legend;
    QString sql; // kept even when the line is an ordinary one again

    static QString sqlStatementField() { return QStringLiteral("SQL Statement"); }
    bool isSqlLine() const { return field == sqlStatementField(); }
    bool operator==(const DataLine &) const = default;
};

// What a graph counts in one section and how it is labelled and drawn.
struct GraphDefinition {
    static constexpr int lineCount = 12;
    static constexpr int titleLength = 50;
    static constexpr int legendTitleLength = 30;
    static constexpr int matchTextLength = 30;
    static constexpr int legendLength = 25;
    static constexpr int sqlLength = 2000;
    // Field names and operators come from lists; none is nearly this long.
    static constexpr int nameLength = 64;

    Section section = Section::Human;
    QString title;
    QString horizontalTitle; // "Legend Horizontal (X)"
    QString verticalTitle;   // "Legend Vertical (Y)"
    std::array<DataLine, lineCount> lines;
    QString settingsCode = newSettingsCode();

    static QString newSettingsCode() { return QStringLiteral("BFJSU37H"); }
    // A new definition: Human, every field the key field, every operator "Like".
    static GraphDefinition blank(Section section = Section::Human);

    // Lines 1 and 2 always count; from line 3 on, the lines before the first
    // one with neither a match text nor an SQL statement.
    int pointCount() const;

    bool operator==(const GraphDefinition &) const = default;
};

} // namespace aldmere
