#pragma once

#include <QList>
#include <QString>

namespace aldmere {

// One point of a graph: its count, the legend entry and the label at the point.
struct GraphPoint {
    qint64 value = 0;
    QString legend;
    QString label;
    bool operator==(const GraphPoint &) const = default;
};

// What the graphs program asks of whatever draws its graphs. The numbers are
// those of the display settings (type 3 a 2D bar ... 6 a line, text styles 0
// to 7, sizes in hundredths, colours of the sixteen-colour palette), so the
// settings and labels can be tested without drawing.
class GraphControl
{
public:
    static constexpr int titleGroup = 0;
    static constexpr int legendGroups[] = {1, 3};

    virtual ~GraphControl() = default;

    virtual void setTitles(const QString &graphTitle, const QString &horizontalTitle, const QString &verticalTitle) = 0;
    virtual void setPoints(const QList<GraphPoint> &points) = 0;
    virtual void setType(int type) = 0;
    virtual void setFormat(int format) = 0;
    virtual void setTextStyle(int group, int style) = 0;
    virtual void setTextSize(int group, int size) = 0;
    virtual void setGrid(int grid) = 0;
    virtual void setColour(int colour) = 0;
    // The further numeric option that bar and line graphs set to
    // valueLabelsShown: each bar and point then carries its count. 0 (the
    // start) writes none; pie graphs ignore it, their labels hold the counts.
    static constexpr int valueLabelsShown = 5;
    virtual void setValueLabels(int option) = 0;
    virtual void draw() = 0;

    enum class PrintResult { Printed, Cancelled, Failed };
    // Styles 0 mono, 1 colour, 2 mono with border, 3 colour with border. A
    // failure says why in `error`, in words for the user.
    virtual PrintResult print(int style, QString *error) = 0;
    virtual bool copyToClipboard() = 0;
};

} // namespace aldmere
