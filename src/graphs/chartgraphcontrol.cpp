/*
 * Draws a graph of counted points with Qt Charts and hands it out as an image, a file, a printed
 * page or a clipboard picture. Callers store titles and points with setTitles and setPoints; the
 * type, format, colour, grid and label settings are held in members. draw then replaces the whole
 * chart, picks buildBars, buildPie or buildLine by type, and lets styleAxes dress whatever axes
 * that builder made. For 3D bars, addDepth draws top and side faces as extra graphics items each
 * time the plot area changes, and clearDepth removes them. picture, saveTo, print and
 * copyToClipboard lay the view out at a size before rendering the current chart.
 */
#include "chartgraphcontrol.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QClipboard>
#include <QFileInfo>
#include <QGraphicsPolygonItem>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <utility>

namespace aldmere {

namespace {

// Shared by buildBars and addDepth, so the drawn faces line up with the bars.
constexpr qreal barWidth = 0.6;
// Number of darker pie copies stacked under a 3D pie.
constexpr int pieDepthLayers = 8;

// Sizes are hundredths as the settings give them; these read well on screen and paper.
int pointSize(int size)
{
    // Known sizes map to fixed point sizes. Any other size is divided by 12 and held between 6 and
    // 36: 120 gives 10, and 600 gives 50, clamped to 36.
    switch (size) {
    case 50:
        return 7;
    case 70:
        return 8;
    case 90:
        return 9;
    case 100:
        return 11;
    case 200:
        return 14;
    case 250:
        return 18;
    default:
        return std::clamp(size / 12, 6, 36);
    }
}

QColor seriesColour(int i)
{
    static const QList<QColor> colours = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                          QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                          QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                                          QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0xad, 0x49, 0x4a)};
    // Cycles through the twelve colours, so point 12 takes the first colour again and point 13 the
    // second.
    return colours.at(i % colours.size());
}

// Counts are whole numbers: ticks at a whole 1-2-5 step, with room above the highest.
QValueAxis *countAxis(qint64 top)
{
    // Takes the first step among 1, 2, 5, 10, 20, 50 and so on that leaves at most 10 steps up to
    // top. For top 37: a step of 1 gives 37, 2 gives 18 and 5 gives 7, so the step is 5.
    qint64 step = 1;
    for (qint64 magnitude = 1; top / step > 10; magnitude *= 10) {
        for (qint64 m : {1, 2, 5}) {
            step = m * magnitude;
            if (top / step <= 10)
                break;
        }
    }
    auto *axis = new QValueAxis;
    // The range ends one step past the last whole step under top. For top 37 and step 5 it is 0 to
    // 40; for top 0 it is 0 to 1, so an empty graph still has an axis.
    axis->setRange(0, qreal(step * (top / step + 1)));
    // Dynamic ticks anchored at 0 put a tick on every multiple of the step.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(qreal(step));
    // Labels show whole numbers, matching the counts.
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

// Qt Charts reads its texts as rich text; ours are plain, whatever they hold.
QString plain(const QString &text)
{
    // Escaping <, > and & keeps a label such as A<B from being read as markup.
    return text.toHtmlEscaped();
}

// A category label broken at blanks into lines of about `width` characters,
// so that a long legend is read whole beside its neighbours rather than cut.
// A word is never split.
QString wrapped(const QString &text, int width)
{
    QStringList lines;
    QString line;
    // Splitting on single blanks and skipping empty parts folds runs of blanks into one.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // A line is closed before any word that would push it past width, and a word longer than
        // width takes a line of its own. For width 10, "Slips trips and falls" becomes "Slips",
        // "trips and", "falls".
        if (!line.isEmpty() && line.size() + 1 + word.size() > width)
            lines << std::exchange(line, QString());
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    // Each line is escaped on its own before the lines are joined with <br>, so the only markup in
    // the result is the line breaks.
    QStringList escaped;
    for (const QString &l : std::as_const(lines))
        escaped << plain(l);
    return escaped.join(QStringLiteral("<br>"));
}

// Counts between points drawn as a smooth curve that never overshoots: a
// monotone cubic through the points, so that it stays within the counts on
// either side and never dips below zero.
QList<QPointF> monotoneCurve(const QList<qreal> &y, int steps)
{
    const qsizetype n = y.size();
    QList<QPointF> out;
    // With fewer than three counts there is no middle point to shape. The counts are returned as
    // they are, at x 0 and 1, and an empty list gives an empty curve.
    if (n < 3) {
        for (qsizetype i = 0; i < n; ++i)
            out << QPointF(qreal(i), y.at(i));
        return out;
    }
    QList<qreal> slope(n - 1), tangent(n);
    for (qsizetype i = 0; i + 1 < n; ++i)
        slope[i] = y.at(i + 1) - y.at(i);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    // An inner tangent is the harmonic mean of the slopes on either side. It is zero where the
    // slope changes sign or either side is flat, which also avoids dividing by zero. For counts 2,
    // 4, 10 the slopes are 2 and 6, so the middle tangent is 2/(1/2+1/6) = 3.
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0.0 : 2.0 / (1.0 / slope[i - 1] + 1.0 / slope[i]);
    // A flat stretch forces zero tangents at both its ends, so the curve stays level between equal
    // counts.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (slope[i] == 0.0) {
            tangent[i] = 0.0;
            tangent[i + 1] = 0.0;
        }
    }
    // Each gap is sampled at steps points with the cubic Hermite basis, from t = 0 up to but not
    // including 1, and the last count is added after the loop. So n counts give (n - 1) * steps +
    // 1 points, for example 97 points for 5 counts at 24 steps.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        for (int k = 0; k < steps; ++k) {
            const qreal t = qreal(k) / steps;
            const qreal h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
            const qreal h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
            const qreal v = h00 * y.at(i) + h10 * tangent[i] + h01 * y.at(i + 1) + h11 * tangent[i + 1];
            // x is the point's index plus t, which matches the category positions; any value below
            // zero is raised to zero.
            out << QPointF(qreal(i) + t, std::max(0.0, v));
        }
    }
    out << QPointF(qreal(n - 1), y.at(n - 1));
    return out;
}

// Types 3 and 4 are bars, 1 and 2 are pies, and 2 and 4 are the 3D forms; draw builds a line for
// any other type.
bool isBarType(int type)
{
    return type == 3 || type == 4;
}
bool isPieType(int type)
{
    return type == 1 || type == 2;
}
bool is3D(int type)
{
    return type == 2 || type == 4;
}

} // namespace

ChartGraphControl::ChartGraphControl(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("Graph1"));
    setAccessibleName(QStringLiteral("Graph"));
    // picture sets antialiasing again on its own painter.
    setRenderHint(QPainter::Antialiasing);
}

QColor ChartGraphControl::paletteColour(int colour)
{
    static const QList<QColor> palette = {
        QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
    // Sixteen fixed colours. Numbers outside 0 to 15 are clamped, so -1 gives black and 20 gives
    // white.
    return palette.at(std::clamp(colour, 0, 15));
}

void ChartGraphControl::setTitles(const QString &graphTitle, const QString &horizontalTitle,
                                  const QString &verticalTitle)
{
    // Only stored: nothing changes on screen until draw is called.
    m_title = graphTitle;
    m_horizontalTitle = horizontalTitle;
    m_verticalTitle = verticalTitle;
}

void ChartGraphControl::setPoints(const QList<GraphPoint> &points)
{
    // Replaces the points wholesale; the chart keeps showing the old points until the next draw.
    m_points = points;
}

QFont ChartGraphControl::font(int group) const
{
    QFont f = QApplication::font();
    // Style bits are 1 italic, 2 bold and 4 underline, so 3 is bold italic; a group with no stored
    // style gets 0.
    const int style = m_styles.value(group, 0);
    f.setItalic(style & 1);
    f.setBold(style & 2);
    f.setUnderline(style & 4);
    // With no stored size, the title group uses 200 (14 points) and every other group 90 (9
    // points).
    f.setPointSize(pointSize(m_sizes.value(group, group == titleGroup ? 200 : 90)));
    return f;
}

void ChartGraphControl::draw()
{
    // Depth items are children of the current chart, so they are deleted and forgotten before that
    // chart goes. Deleting the chart first would leave m_depth holding freed items.
    clearDepth();
    auto *chart = new QChart;
    QChart *old = this->chart();
    // The new chart is set before the old one is deleted, so the view never holds a freed chart;
    // the old chart is deleted here by hand.
    setChart(chart);
    delete old;

    chart->setTitle(plain(m_title));
    chart->setTitleFont(font(titleGroup));
    const QColor background = paletteColour(m_colour);
    chart->setBackgroundBrush(background);
    // Dark backgrounds need light text.
    const QColor ink = qGray(background.rgb()) < 110 ? Qt::white : Qt::black;
    // Kept in m_ink because the pie and line builders colour their labels with it, so it must be
    // set before they run.
    m_ink = ink;
    chart->setTitleBrush(ink);
    chart->legend()->setFont(font(legendGroups[0]));
    chart->legend()->setLabelColor(ink);
    chart->legend()->setAlignment(Qt::AlignRight);

    if (isBarType(m_type))
        buildBars();
    else if (isPieType(m_type))
        buildPie();
    else
        buildLine();
    // Runs after the builder so it styles the axes that builder created; a pie creates none,
    // leaving it nothing to do.
    styleAxes();
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsBrush(ink);
        axis->setTitleBrush(ink);
    }
    // The depth faces depend on where the plot area lands, so they are redrawn whenever it
    // changes. The connection ends when draw deletes this chart.
    if (is3D(m_type))
        connect(chart, &QChart::plotAreaChanged, this, &ChartGraphControl::addDepth);
}

void ChartGraphControl::buildBars()
{
    QChart *c = chart();
    // Odd formats lay the bars on their side.
    const bool horizontal = m_format % 2 == 1;
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QStackedBarSeries);
    series->setBarWidth(barWidth);
    QStringList labels;
    qint64 top = 0;
    // One set per point, holding its value only in its own place, so that each
    // point has its own colour and its own legend entry.
    for (int i = 0; i < m_points.size(); ++i) {
        // Worked example: with three points, set 1 holds 0, v1, 0, so when stacked each category
        // shows a single bar in its own colour.
        auto *set = new QBarSet(plain(m_points.at(i).legend));
        for (int j = 0; j < m_points.size(); ++j)
            *set << (i == j ? qreal(m_points.at(i).value) : 0.0);
        set->setColor(seriesColour(i));
        set->setBorderColor(seriesColour(i).darker(140));
        series->append(set);
        labels << categoryLabel(i);
        top = std::max(top, m_points.at(i).value);
    }
    if (m_valueLabels != 0) {
        series->setLabelsVisible(true);
        series->setLabelsFormat(QStringLiteral("@value"));
        series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        const QList<QBarSet *> sets = series->barSets();
        for (QBarSet *set : sets) {
            set->setLabelFont(font(legendGroups[1]));
            // Each value label is black or white against its own bar's colour, using the same grey
            // threshold as the ink.
            set->setLabelColor(qGray(set->color().rgb()) < 110 ? Qt::white : Qt::black);
        }
    }
    c->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    QValueAxis *values = countAxis(top);
    // Lying bars put the value axis along the bottom and the categories up the left; standing bars
    // do the reverse.
    c->addAxis(horizontal ? static_cast<QAbstractAxis *>(values) : categories, Qt::AlignBottom);
    c->addAxis(horizontal ? static_cast<QAbstractAxis *>(categories) : values, Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
}

void ChartGraphControl::buildPie()
{
    QChart *c = chart();
    // Format 1 labels, 2 labels with shares, 3 the largest slice drawn out, 4 a ring.
    const auto makeSeries = [&](qreal verticalPosition, int shade) {
        auto *s = new QPieSeries;
        // Many slices leave more room for their labels around the pie.
        s->setPieSize(m_points.size() > 6 ? 0.6 : 0.7);
        s->setVerticalPosition(verticalPosition);
        // A hole of 0.3 turns format 3 into a ring.
        if (m_format == 3)
            s->setHoleSize(0.3);
        for (int i = 0; i < m_points.size(); ++i) {
            // Slice labels wrap at 16 characters; the legend is given the unwrapped label later.
            QPieSlice *slice = s->append(wrapped(m_points.at(i).label, 16), qreal(m_points.at(i).value));
            // Under-layers pass a shade and are drawn with darker(100 + shade); the top pie passes
            // 0 and keeps the plain colour.
            slice->setColor(shade ? seriesColour(i).darker(100 + shade) : seriesColour(i));
            // A slice of nothing has no wedge; its border alone would be a stray line.
            if (m_points.at(i).value > 0)
                slice->setBorderColor(seriesColour(i).darker(150));
            else
                slice->setPen(Qt::NoPen);
        }
        return s;
    };
    // The depth of a 3D pie: darker copies stacked below it.
    if (is3D(m_type)) {
        // Layers are added from 8 down to 1, each 0.006 lower and 5 darker than the one above it.
        // Layer 8 sits at 0.548 with darker(180) and layer 1 at 0.506 with darker(145); the top
        // pie is added after all of them. Their legend markers are hidden so the legend shows each
        // point once.
        for (int layer = pieDepthLayers; layer > 0; --layer) {
            QPieSeries *under = makeSeries(0.5 + layer * 0.006, 40 + layer * 5);
            c->addSeries(under);
            const QList<QLegendMarker *> markers = c->legend()->markers(under);
            for (QLegendMarker *m : markers)
                m->setVisible(false);
        }
    }
    QPieSeries *series = makeSeries(0.5, 0);
    c->addSeries(series);
    qint64 total = 0;
    for (const GraphPoint &p : std::as_const(m_points))
        total += p.value;
    const QList<QPieSlice *> slices = series->slices();
    int largest = 0;
    for (int i = 0; i < slices.size(); ++i) {
        QPieSlice *slice = slices.at(i);
        // A slice of nothing has no wedge to label; the legend labels every point.
        slice->setLabelVisible(m_points.at(i).value > 0);
        slice->setLabelFont(font(legendGroups[1]));
        slice->setLabelColor(m_ink);
        // Format 1 adds the rounded share: 25 out of a total of 80 reads "(31%)". With a total of
        // 0 no share is added.
        if (m_format == 1 && total > 0)
            slice->setLabel(
                QStringLiteral("%1 (%2%)").arg(slice->label()).arg(100.0 * slice->value() / total, 0, 'f', 0));
        // Strict greater-than keeps the first of several equal largest slices.
        if (slice->value() > slices.at(largest)->value())
            largest = i;
    }
    // Format 2 draws the largest slice out from the pie.
    if (m_format == 2 && !slices.isEmpty())
        slices.at(largest)->setExploded(true);
    const QList<QLegendMarker *> markers = c->legend()->markers(series);
    // Legend entries take the plain label, without the line breaks or share added to the slice
    // label.
    for (int i = 0; i < markers.size() && i < m_points.size(); ++i)
        markers.at(i)->setLabel(plain(m_points.at(i).label));
    // A pie has no axes, so a horizontal title becomes a second title line.
    if (!m_horizontalTitle.isEmpty())
        c->setTitle(plain(m_title) + QStringLiteral("<br>") + plain(m_horizontalTitle));
}

void ChartGraphControl::buildLine()
{
    QChart *c = chart();
    // Format 1 a line with its points, 2 a plain line, 3 a curve, 4 a filled area.
    auto *line = new QLineSeries;
    qint64 top = 0;
    QList<qreal> values;
    for (int i = 0; i < m_points.size(); ++i) {
        values << qreal(m_points.at(i).value);
        top = std::max(top, m_points.at(i).value);
    }
    // Format 2 is the curve and format 3 the filled area. Points are shown on the line for every
    // format except 1 and the curve.
    const bool curve = m_format == 2;
    if (curve) {
        // 24 samples for each gap between counts.
        line->append(monotoneCurve(values, 24));
    } else {
        for (int i = 0; i < values.size(); ++i)
            line->append(i, values.at(i));
    }
    line->setPointsVisible(m_format != 1 && !curve);
    line->setColor(seriesColour(0));
    QPen pen = line->pen();
    pen.setWidth(3);
    line->setPen(pen);
    // The counts at the points; an area takes them itself (set on its line, they crash Qt Charts).
    const auto showValues = [this](auto *series) {
        series->setPointLabelsVisible(true);
        series->setPointLabelsFormat(QStringLiteral("@yPoint"));
        series->setPointLabelsFont(font(legendGroups[1]));
        series->setPointLabelsColor(m_ink);
        series->setPointLabelsClipping(false);
    };
    QAbstractSeries *shown = line;
    QAbstractSeries *extra = nullptr;
    // The area uses the line as its upper edge and goes on the chart in place of the line.
    if (m_format == 3) {
        auto *area = new QAreaSeries(line);
        area->setColor(seriesColour(0).lighter(150));
        area->setBorderColor(seriesColour(0));
        if (m_valueLabels != 0)
            showValues(area);
        shown = area;
    } else if (curve) {
        // The curve's points and their counts on a series of their own.
        auto *points = new QScatterSeries;
        // The scatter points sit at whole x positions on the counts themselves, while the curve
        // between them is sampled.
        for (int i = 0; i < values.size(); ++i)
            points->append(i, values.at(i));
        points->setColor(seriesColour(0));
        points->setBorderColor(seriesColour(0));
        points->setMarkerSize(9);
        if (m_valueLabels != 0)
            showValues(points);
        extra = points;
    } else if (m_valueLabels != 0) {
        showValues(line);
    }
    c->addSeries(shown);
    if (extra)
        c->addSeries(extra);
    // One series in one colour needs no legend.
    c->legend()->setVisible(false);
    QStringList labels;
    for (int i = 0; i < m_points.size(); ++i)
        labels << categoryLabel(i);
    // The points stand on a category axis of their labels.
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    QValueAxis *valueAxis = countAxis(top);
    c->addAxis(categories, Qt::AlignBottom);
    c->addAxis(valueAxis, Qt::AlignLeft);
    shown->attachAxis(categories);
    shown->attachAxis(valueAxis);
    if (extra) {
        extra->attachAxis(categories);
        extra->attachAxis(valueAxis);
    }
}

void ChartGraphControl::styleAxes()
{
    QChart *c = chart();
    const QFont labels = font(legendGroups[1]);
    const QList<QAbstractAxis *> bottom = c->axes(Qt::Horizontal);
    for (QAbstractAxis *axis : bottom) {
        axis->setTitleText(plain(m_horizontalTitle));
        // Grid 1 gives lines from the vertical axis only, 2 from the horizontal axis only, and 3
        // from both; any other value gives none.
        axis->setGridLineVisible(m_grid == 2 || m_grid == 3);
        // Category axes take categoryFont, which shrinks when there are many labels; value axes
        // take the plain label font.
        axis->setLabelsFont(qobject_cast<QBarCategoryAxis *>(axis) ? categoryFont() : labels);
        axis->setTitleFont(font(legendGroups[0]));
        // Labels are wrapped to their room, never cut.
        axis->setTruncateLabels(false);
    }
    const QList<QAbstractAxis *> left = c->axes(Qt::Vertical);
    for (QAbstractAxis *axis : left) {
        axis->setTitleText(plain(m_verticalTitle));
        axis->setGridLineVisible(m_grid == 1 || m_grid == 3);
        axis->setLabelsFont(qobject_cast<QBarCategoryAxis *>(axis) ? categoryFont() : labels);
        axis->setTruncateLabels(false);
        axis->setTitleFont(font(legendGroups[0]));
    }
}

QFont ChartGraphControl::categoryFont() const
{
    // Smaller type when many labels share the axis.
    QFont f = font(legendGroups[1]);
    // Worked example: from a 9-point font, 7 to 9 labels take one point off and 10 or more take
    // two, never going below 6. So 10 labels are set at 7 points.
    if (m_points.size() > 6)
        f.setPointSize(std::max(6, f.pointSize() - (m_points.size() > 9 ? 2 : 1)));
    return f;
}

QString ChartGraphControl::categoryLabel(int point) const
{
    // Standing bars and line points share the width; lying bars have the room beside them.
    const bool lying = isBarType(m_type) && m_format % 2 == 1;
    // Widths are in characters: lying bars get 24; otherwise 24 for up to 4 points, 14 for 5 to 8
    // and 10 for 9 or more.
    const int width = lying ? 24 : m_points.size() > 8 ? 10 : m_points.size() > 4 ? 14 : 24;
    return wrapped(m_points.at(point).label, width);
}

void ChartGraphControl::clearDepth()
{
    // Deleting an item also takes it out of the chart's scene, and emptying the list keeps a later
    // clear from deleting it again.
    for (QGraphicsItem *item : std::as_const(m_depth))
        delete item;
    m_depth.clear();
}

// The top and side faces of 3D bars, worked out from where the bars stand.
void ChartGraphControl::addDepth()
{
    // Old faces are removed first, so each change of the plot area leaves exactly one set.
    clearDepth();
    QChart *c = chart();
    // Only 3D bar types get faces; a 3D pie is also connected, but returns here.
    if (!isBarType(m_type) || !is3D(m_type) || c->series().isEmpty())
        return;
    QAbstractSeries *series = c->series().constFirst();
    const bool horizontal = m_format % 2 == 1;
    // Depth is a quarter of each category's share of the plot width, held between 4 and 14. A
    // 600-wide plot with 5 points gives 30, which is clamped to 14.
    const qreal depth = std::clamp(c->plotArea().width() / (4.0 * std::max<qsizetype>(m_points.size(), 1)), 4.0, 14.0);
    const auto at = [&](qreal category, qreal value) {
        // Maps a category and a value to chart coordinates, swapping x and y for lying bars.
        return c->mapToPosition(horizontal ? QPointF(value, category) : QPointF(category, value), series);
    };
    for (int i = 0; i < m_points.size(); ++i) {
        const qreal v = qreal(m_points.at(i).value);
        // Category i spans i ± barWidth/2: b is the base at the far edge, and tA and tB are the
        // corners at the value.
        const QPointF b = at(i + barWidth / 2, 0);
        const QPointF tA = at(i - barWidth / 2, v), tB = at(i + barWidth / 2, v);
        // d moves right and up, since screen y grows downward.
        const QPointF d(depth, -depth);
        // Vertical bars: the top face over tA-tB and the side face at b. Lying
        // bars: the top face over tA's long side and the end face at tB.
        QPolygonF top, side;
        if (!horizontal) {
            top << tA << tB << tB + d << tA + d;
            side << tB << b << b + d << tB + d;
        } else {
            top << b << tB << tB + d << b + d;
            side << tA << tB << tB + d << tA + d;
        }
        const QColor colour = seriesColour(i);
        for (const auto &[face, shade] : {std::pair{top, 115}, std::pair{side, 160}}) {
            auto *item = new QGraphicsPolygonItem(face, c);
            // The top face, shade 115, is lightened and the side face, shade 160, darkened from
            // the bar's colour.
            item->setBrush(shade == 115 ? colour.lighter(shade) : colour.darker(shade));
            item->setPen(QPen(colour.darker(170), 1));
            // Z value 10 keeps the faces above the bars.
            item->setZValue(10);
            m_depth << item;
        }
    }
}

void ChartGraphControl::layOut(const QSize &size)
{
    // A control that is not on show lays its chart out only when asked.
    if (!isVisible() || this->size() != size) {
        const QSize old = this->size();
        resize(size);
        QResizeEvent event(size, old);
        QChartView::resizeEvent(&event);
        QApplication::processEvents();
    }
}

QImage ChartGraphControl::picture(const QSize &size)
{
    layOut(size);
    // The white fill lies behind anything the chart does not paint.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QChartView::render(&painter, QRectF(QPointF(0, 0), size), QRect(QPoint(0, 0), size));
    return image;
}

bool ChartGraphControl::saveTo(const QString &path, const QSize &size, QString *error)
{
    // The suffix match ignores case, so report.PNG counts as png.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QImage image = picture(size);
    if (suffix == u"png") {
        if (image.save(path, "PNG"))
            return true;
        *error = QStringLiteral("Cannot write %1").arg(path);
        return false;
    }
    if (suffix == u"svg") {
        // SVG keeps the chart as shapes and text at the given size; the painter finishes the file
        // when it goes out of scope.
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(m_title);
        QPainter painter;
        if (!painter.begin(&svg)) {
            *error = QStringLiteral("Cannot write %1").arg(path);
            return false;
        }
        QChartView::render(&painter, QRectF(QPointF(0, 0), size), QRect(QPoint(0, 0), size));
        return true;
    }
    if (suffix == u"pdf") {
        QPdfWriter pdf(path);
        pdf.setTitle(m_title);
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&pdf)) {
            *error = QStringLiteral("Cannot write %1").arg(path);
            return false;
        }
        const QRect page = painter.viewport();
        // Scaled to the page, keeping its shape: 800 by 560 on a 1000 by 600 viewport becomes
        // about 857 by 600.
        const QSizeF fitted = QSizeF(size).scaled(page.size(), Qt::KeepAspectRatio);
        QChartView::render(&painter, QRectF(QPointF(0, 0), fitted), QRect(QPoint(0, 0), size));
        return true;
    }
    *error = QStringLiteral("The output file must end in .png, .svg or .pdf");
    return false;
}

GraphControl::PrintResult ChartGraphControl::print(int style, QString *error)
{
    // Styles 0 and 2 print in grey, 1 and 3 in colour, and styles 2 and up also get a frame.
    const bool mono = style == 0 || style == 2;
    QPrinter chosen(QPrinter::HighResolution);
    // A preset m_printer is used as it is, without the dialog; otherwise a local printer is set up
    // through the dialog.
    QPrinter &printer = m_printer ? *m_printer : chosen;
    printer.setPageOrientation(QPageLayout::Landscape);
    // Mono pages are printed in grey, whatever the printer could do.
    printer.setColorMode(mono ? QPrinter::GrayScale : QPrinter::Color);
    if (!m_printer) {
        // Without a printer the dialog could only lead to a page that never comes.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            *error = QStringLiteral("No printer is installed");
            return PrintResult::Failed;
        }
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return PrintResult::Cancelled;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("The printer could not be started");
        return PrintResult::Failed;
    }
    // Drawn as the chart's own shapes and text, sharp at the printer's resolution.
    const QSize shown = isVisible() && !size().isEmpty() ? size() : QSize(800, 560);
    layOut(shown);
    const QRect page = painter.viewport();
    const QSizeF fitted = QSizeF(shown).scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF(0, 0), fitted);
    QChartView::render(&painter, target, QRect(QPoint(0, 0), shown));
    if (style >= 2) {
        // The frame line grows with the page but is never thinner than 2; a fitted width of 1600
        // gives 4.
        painter.setPen(QPen(Qt::black, std::max(2.0, fitted.width() / 400)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(target.adjusted(1, 1, -1, -1));
    }
    // Ending the painter finishes the job, and either a failed end or a printer in its error state
    // counts as failure.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("The printer reported an error");
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

bool ChartGraphControl::copyToClipboard()
{
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard)
        return false;
    // Copies a picture at the shown size, or at 800 by 560 when the control has none; it returns
    // false only when there is no clipboard.
    clipboard->setImage(picture(size().isEmpty() ? QSize(800, 560) : size()));
    return true;
}

} // namespace aldmere
