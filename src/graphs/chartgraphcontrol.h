#pragma once

#include "graphcontrol.h"

#include <QChartView>
#include <QColor>
#include <QFont>
#include <QMap>

class QGraphicsItem;
class QPrinter;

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
    void setValueLabels(int option) override { m_valueLabels = option; }
    void draw() override;
    PrintResult print(int style, QString *error) override;
    bool copyToClipboard() override;

    // Prints to this printer, without asking, rather than to one the user
    // picks (tests hand in a printer that writes a PDF file). Not owned.
    void setPrinter(QPrinter *printer) { m_printer = printer; }

    // The graph as a picture of the given size, for files and the clipboard.
    QImage picture(const QSize &size);
    // Writes the graph to a .png, .svg or .pdf file (by its extension).
    bool saveTo(const QString &path, const QSize &size, QString *error);

    static QColor paletteColour(int colour);

private:
    QFont font(int group) const;
    QFont categoryFont() const;
    // The label of a point on a category axis, as rich text wrapped to its room.
    QString categoryLabel(int point) const;
    void buildBars();
    void buildPie();
    void buildLine();
    void addDepth();
    void clearDepth();
    void styleAxes();
    // Lays the chart out at `size` when it is not on show at that size.
    void layOut(const QSize &size);

    QString m_title, m_horizontalTitle, m_verticalTitle;
    QList<GraphPoint> m_points;
    int m_type = 4, m_format = 0, m_grid = 3, m_colour = 7, m_valueLabels = 0;
    QMap<int, int> m_styles, m_sizes;
    QColor m_ink = Qt::black; // text on the chosen background
    QList<QGraphicsItem *> m_depth;
    QPrinter *m_printer = nullptr;
};

} // namespace aldmere
