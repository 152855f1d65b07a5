#pragma once

#include "graphdefinition.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace aldmere {

// The .AGF graph file: 15 lines ending in CR LF of double-quoted items
// separated by commas. Line 1 the title; 2 the legend titles; 3 to 14 per data
// line its field, operator, match text, legend and SQL statement; 15 the
// settings code and the section. A double quote inside a value is doubled; a
// line break inside a value stays inside its quotes, so every value reads back
// as it was written.
namespace GraphFile {

constexpr int itemCount = 65;
// Twelve full SQL statements take a few tens of kilobytes; anything far larger is not a graph file.
constexpr int maxFileSize = 1 << 20;

struct ParseResult {
    std::optional<GraphDefinition> definition;
    QString error; // why the bytes are not a graph definition
};

// Pure and total: any bytes give a definition or an error, never a crash.
ParseResult parse(const QByteArray &bytes);
QByteArray write(const GraphDefinition &definition);

} // namespace GraphFile

} // namespace aldmere
