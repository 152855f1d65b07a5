#pragma once

#include "graphcontrol.h"

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QMap>

class QGraphicsItem;

namespace aldmere {

// The graph control drawn with Qt Charts. Settings are kept until draw()
// builds the chart from them; 3D types get their depth drawn beside the bars
// and under the slices.
class ChartGraphControl : public QChartView, public GraphControl
{
    Q_OBJECT

public:
    explicit ChartGraphControl(QWidget *parent = nullptr);

    void setTitles(const QString &graphTitle, const QString &horizontalTitle, const QString &verticalTitle) override;
    void setPoints(const QList<GraphPoint> &points) override;
    void setType(int type) override { m_type = type; }
    void setFormat(int format) override { m_format = format; }
    void setTextStyle(int group, int style) override { m_styles[group] = style; }
    void setTextSize(int group, int size) override { m_sizes[group] = size; }
    void setGrid(int grid) override { m_grid = grid; }
    void setColour(int colour) override { m_colour = colour; }
    void draw() override;
    bool print(int style) override;
    bool copyToClipboard() override;

    // The graph as a picture of the given size, for files and the clipboard.
    QImage picture(const QSize &size);
    // Writes the graph to a .png, .svg or .pdf file (by its extension).
    bool saveTo(const QString &path, const QSize &size, QString *error);

    static QColor paletteColour(int colour);

private:
    QFont font(int group) const;
    void buildBars();
    void buildPie();
    void buildLine();
    void addDepth();
    void clearDepth();
    void styleAxes();
    void render(QPainter &painter, const QRectF &target, bool mono, bool border);

    QString m_title, m_horizontalTitle, m_verticalTitle;
    QList<GraphPoint> m_points;
    int m_type = 4, m_format = 0, m_grid = 3, m_colour = 7;
    QMap<int, int> m_styles, m_sizes;
    QColor m_ink = Qt::black; // text on the chosen background
    QList<QGraphicsItem *> m_depth;
};

} // namespace aldmere
