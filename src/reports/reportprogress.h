#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <memory>

class QProgressDialog;
class QWidget;

namespace aldmere {

// Told how far a long report run has come. Each call returns false when the
// user asked to stop; the run then ends without output.
class ReportProgress
{
public:
    virtual ~ReportProgress() = default;
    // The first pass: pages laid out so far (their count is not yet known).
    virtual bool layingOut(int pages) = 0;
    // Page `page` (from 1) of `pages` has been painted.
    virtual bool painted(int page, int pages) = 0;
    // Records written to a CSV file so far.
    virtual bool written(int records) = 0;

    // The texts of a progress report: "Page 120 of 3,139".
    static QString layingOutText(int pages);
    static QString paintedText(int page, int pages);
    static QString writtenText(int records);
    // The error of a run stopped by the user.
    static QString cancelledText() { return QStringLiteral("The report was cancelled"); }
};

// A progress window with Cancel, shown only once a run has taken longer than
// `delayMs`; until then a call costs a clock reading. While it is shown it is
// modal and the run keeps it answering.
class WindowProgress : public ReportProgress
{
public:
    WindowProgress(QWidget *parent, const QString &title, int delayMs = 1000);
    ~WindowProgress() override;

    bool layingOut(int pages) override;
    bool painted(int page, int pages) override;
    bool written(int records) override;

private:
    bool report(const QString &text, int value, int maximum);

    QWidget *m_parent;
    QString m_title;
    int m_delayMs;
    QElapsedTimer m_clock;
    qint64 m_lastUpdate = -1;
    std::unique_ptr<QProgressDialog> m_window;
};

// For runs without a window: a line on the stream ("Page 120 of 3,139") at
// most every `intervalMs`, and always the last page. Never asks to stop.
class StreamProgress : public ReportProgress
{
public:
    explicit StreamProgress(std::FILE *stream, int intervalMs = 200);
    ~StreamProgress() override;

    bool layingOut(int pages) override;
    bool painted(int page, int pages) override;
    bool written(int records) override;

private:
    void line(const QString &text, bool always = false);
    void write(const QString &text);

    std::FILE *m_stream;
    int m_intervalMs;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    QString m_pending;
};

} // namespace aldmere
