#pragma once

#include <QSize>
#include <QString>

class QTextStream;

namespace aldmere {

// Graphs made without a window, for scripts: the counts of a saved
// definition, or its graph written to a picture file.
class HeadlessGraph
{
public:
    // dataDirectory: where the section databases lie.
    explicit HeadlessGraph(const QString &dataDirectory) : m_dataDirectory(dataDirectory) {}

    static QSize pictureSize() { return {1000, 700}; }
    static constexpr int defaultTimeoutSeconds = 60;
    // A count that takes longer ends with an error rather than running on.
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }

    // One line per point: its legend, a tab and its count. Returns the exit code.
    int counts(const QString &graphFile, QTextStream &out, QTextStream &err) const;
    // Draws the definition with its settings into a .png, .svg or .pdf file.
    // Needs a QApplication. Returns the exit code.
    int render(const QString &graphFile, const QString &outFile, QTextStream &err) const;

private:
    struct Counted;
    bool count(const QString &graphFile, Counted *counted, QTextStream &err) const;

    QString m_dataDirectory;
    int m_timeoutSeconds = defaultTimeoutSeconds;
};

} // namespace aldmere
