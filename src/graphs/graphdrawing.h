#pragma once

#include "displaysettings.h"
#include "graphcontrol.h"

#include <QList>

namespace aldmere {

struct GraphDefinition;

// The label of a point: its legend, "=", and the count with a leading blank
// when it is not negative ("Falls= 7").
QString pointLabel(const QString &legend, qint64 count);

// The points of the first counts.size() lines of a definition.
QList<GraphPoint> graphPoints(const GraphDefinition &definition, const QList<qint64> &counts);

struct AxisTitles {
    QString horizontal, vertical;
    bool operator==(const AxisTitles &) const = default;
};
// Bar and line graphs: the legend titles, exchanged for bars lying on their
// side. Pie graphs: the horizontal legend title only.
AxisTitles axisTitles(const GraphDefinition &definition, const DisplaySettings &settings);

// Hands a counted definition to the control, applies the settings and draws.
void drawGraph(GraphControl &control, const GraphDefinition &definition, const QList<qint64> &counts,
               const DisplaySettings &settings);

} // namespace aldmere
