#pragma once

#include "graphcontrol.h"

#include <QMap>
#include <QWidget>

namespace aldmere::test {

// Keeps what the window hands the graph control, and draws nothing.
class RecordingGraphControl : public QWidget, public GraphControl
{
public:
    void setTitles(const QString &t, const QString &h, const QString &v) override
    {
        title = t;
        horizontal = h;
        vertical = v;
    }
    void setPoints(const QList<GraphPoint> &p) override { points = p; }
    void setType(int t) override { type = t; }
    void setFormat(int f) override { format = f; }
    void setTextStyle(int group, int style) override { styles[group] = style; }
    void setTextSize(int group, int size) override { sizes[group] = size; }
    void setGrid(int g) override { grid = g; }
    void setColour(int c) override { colour = c; }
    void setValueLabels(int option) override { valueLabels = option; }
    void draw() override { ++draws; }
    // Every style asked for is logged. The result is Failed by default, with a no-printer message
    // written only in that case, unless a test sets printResult first.
    PrintResult print(int style, QString *error) override
    {
        printed << style;
        if (printResult == PrintResult::Failed)
            *error = QStringLiteral("No printer is installed");
        return printResult;
    }
    bool copyToClipboard() override
    {
        ++copies;
        return true;
    }

    QString title, horizontal, vertical;
    QList<GraphPoint> points;
    // -1 means the setting was never sent, as a pie leaves valueLabels unset. draws and copies
    // count the calls.
    int type = -1, format = -1, grid = -1, colour = -1, valueLabels = -1, draws = 0, copies = 0;
    PrintResult printResult = PrintResult::Failed;
    // These are keyed by text group. Reading a group that was never set through operator[] gives
    // 0.
    QMap<int, int> styles, sizes;
    QList<int> printed;
};

} // namespace aldmere::test
