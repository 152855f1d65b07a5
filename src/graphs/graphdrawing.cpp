/*
 * Turns a definition and its counts into points, labels and axis titles, then hands them with the
 * display settings to a graph control and draws it.
 */
#include "graphdrawing.h"

#include "graphdefinition.h"

namespace aldmere {

QString pointLabel(const QString &legend, qint64 count)
{
    // A count of 12 with legend Falls reads "Falls= 12"; a negative count gets no space, as
    // "Falls=-1".
    return legend + QLatin1Char('=') + (count >= 0 ? QStringLiteral(" ") : QString()) + QString::number(count);
}

QList<GraphPoint> graphPoints(const GraphDefinition &definition, const QList<qint64> &counts)
{
    QList<GraphPoint> points;
    // Counts beyond the twelve data lines are dropped.
    for (int i = 0; i < counts.size() && i < GraphDefinition::lineCount; ++i) {
        const QString &legend = definition.lines[i].legend;
        points.append({counts.at(i), legend, pointLabel(legend, counts.at(i))});
    }
    return points;
}

AxisTitles axisTitles(const GraphDefinition &definition, const DisplaySettings &settings)
{
    if (settings.isPie())
        return {definition.horizontalTitle, QString()};
    // Bars on their side swap the titles, so each title stays with its axis.
    if (settings.isHorizontalBar())
        return {definition.verticalTitle, definition.horizontalTitle};
    return {definition.horizontalTitle, definition.verticalTitle};
}

void drawGraph(GraphControl &control, const GraphDefinition &definition, const QList<qint64> &counts,
               const DisplaySettings &settings)
{
    const AxisTitles axes = axisTitles(definition, settings);
    control.setTitles(definition.title, axes.horizontal, axes.vertical);
    control.setPoints(graphPoints(definition, counts));
    settings.applyTo(control);
    control.draw();
}

} // namespace aldmere
