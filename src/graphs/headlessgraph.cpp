/*
 * Turns a saved graph file into output for scripts. count opens and parses the file, runs
 * GraphCounter over the data directory under a time limit, and hands back the definition with its
 * counts. counts prints them one line per data line, and render draws them with a
 * ChartGraphControl into a picture file. Every failure is written to err with the prefix "corvane:
 * " and gives exit code 1; success gives 0.
 */
#include "headlessgraph.h"

#include "chartgraphcontrol.h"
#include "graphcounter.h"
#include "graphdrawing.h"
#include "graphfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace aldmere {

struct HeadlessGraph::Counted {
    GraphDefinition definition;
    QList<qint64> counts;
};

bool HeadlessGraph::count(const QString &graphFile, Counted *counted, QTextStream &err) const
{
    const QString shown = QDir::toNativeSeparators(graphFile);
    QFile file(graphFile);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "corvane: " << shown << ": " << file.errorString() << Qt::endl;
        return false;
    }
    // One byte more than maxFileSize is read, so a file longer than the limit reaches parse longer
    // than the limit rather than cut to exactly fit it.
    const GraphFile::ParseResult read = GraphFile::parse(file.read(GraphFile::maxFileSize + 1));
    if (!read.definition) {
        err << "corvane: " << shown << ": " << read.error << Qt::endl;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 limitMs = qint64(m_timeoutSeconds) * 1000;
    // Passed to the counter as its stop check: an empty string lets the count go on, and a message
    // ends it as an error. With the default 60 seconds, limitMs is 60000, so the message appears
    // from 60000 ms elapsed on.
    const auto stop = [&]() -> QString {
        if (clock.elapsed() < limitMs)
            return {};
        return QStringLiteral("The count took longer than %1 seconds (--timeout)").arg(m_timeoutSeconds);
    };
    const GraphCounter::Result result = GraphCounter(m_dataDirectory).count(*read.definition, {}, stop);
    if (!result.ok()) {
        err << "corvane: Error " << result.stage << ": " << result.detail << Qt::endl;
        return false;
    }
    *counted = {*read.definition, result.counts};
    return true;
}

int HeadlessGraph::counts(const QString &graphFile, QTextStream &out, QTextStream &err) const
{
    Counted counted;
    if (!count(graphFile, &counted, err))
        return 1;
    // Count i is printed beside the legend of lines[i], so counts and lines are paired by index.
    for (int i = 0; i < counted.counts.size(); ++i)
        out << counted.definition.lines[i].legend << '\t' << counted.counts.at(i) << '\n';
    out.flush();
    return 0;
}

int HeadlessGraph::render(const QString &graphFile, const QString &outFile, QTextStream &err) const
{
    Counted counted;
    if (!count(graphFile, &counted, err))
        return 1;
    ChartGraphControl control;
    // The control is sized to the picture before drawing, so the chart is laid out at the size it
    // is saved at.
    control.resize(pictureSize());
    drawGraph(control, counted.definition, counted.counts,
              DisplaySettings::fromCode(counted.definition.settingsCode).value_or(DisplaySettings()));
    QString error;
    if (!control.saveTo(outFile, pictureSize(), &error)) {
        err << "corvane: " << error << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace aldmere
