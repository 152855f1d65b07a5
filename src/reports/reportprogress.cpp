/*
 * Turns progress calls into texts with numbers grouped the UK English way, and shows them in a
 * delayed modal window or as lines on a stdio stream. WindowProgress creates its QProgressDialog
 * only once the delay has passed. After that it refreshes the dialog and processes events at most
 * every windowUpdateMs, and returns false once Cancel was pressed. StreamProgress holds back lines
 * that come sooner than its interval, keeping the newest one for its destructor to write, and
 * always writes the final page.
 */
#include "reportprogress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace aldmere {

namespace {

QString number(int n)
{
    // UK English groups thousands with commas, so 3139 reads 3,139 whatever the system locale.
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(n);
}

// A shown window is kept answering at this pace, not after every page.
constexpr int windowUpdateMs = 50;

} // namespace

QString ReportProgress::layingOutText(int pages)
{
    return QStringLiteral("Laying out page %1").arg(number(pages));
}

QString ReportProgress::paintedText(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(number(page), number(pages));
}

QString ReportProgress::writtenText(int records)
{
    return QStringLiteral("%1 records written").arg(number(records));
}

WindowProgress::WindowProgress(QWidget *parent, const QString &title, int delayMs)
    : m_parent(parent), m_title(title), m_delayMs(delayMs)
{
    m_clock.start();
}

WindowProgress::~WindowProgress() = default;

bool WindowProgress::layingOut(int pages)
{
    // Value and maximum 0 make QProgressDialog show a busy bar, since the page count is not known
    // yet.
    return report(layingOutText(pages), 0, 0);
}

bool WindowProgress::painted(int page, int pages)
{
    return report(paintedText(page, pages), page, pages);
}

bool WindowProgress::written(int records)
{
    return report(writtenText(records), 0, 0);
}

bool WindowProgress::report(const QString &text, int value, int maximum)
{
    const qint64 now = m_clock.elapsed();
    if (!m_window) {
        // Before the delay passes no window exists, so the run cannot be stopped.
        if (now < m_delayMs)
            return true;
        m_window = std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, maximum, m_parent);
        m_window->setWindowTitle(m_title);
        m_window->setWindowModality(Qt::ApplicationModal);
        // With auto reset and close off, reaching the maximum neither resets nor hides the window.
        // Minimum duration 0 shows it at once, since the delay has already passed.
        m_window->setAutoReset(false);
        m_window->setAutoClose(false);
        m_window->setMinimumDuration(0);
        m_window->show();
    } else if (now - m_lastUpdate < windowUpdateMs) {
        // Between refreshes only the Cancel state is read; no events are processed.
        return !m_window->wasCanceled();
    }
    m_lastUpdate = now;
    m_window->setLabelText(text);
    m_window->setMaximum(maximum);
    m_window->setValue(value);
    // Processing events lets the window repaint and the Cancel click arrive, from inside the run's
    // own call.
    QCoreApplication::processEvents();
    return !m_window->wasCanceled();
}

StreamProgress::StreamProgress(std::FILE *stream, int intervalMs) : m_stream(stream), m_intervalMs(intervalMs)
{
    m_clock.start();
}

bool StreamProgress::layingOut(int pages)
{
    line(layingOutText(pages));
    return true;
}

bool StreamProgress::painted(int page, int pages)
{
    line(paintedText(page, pages), page == pages);
    return true;
}

bool StreamProgress::written(int records)
{
    line(writtenText(records));
    return true;
}

StreamProgress::~StreamProgress()
{
    // The last count is shown even when it came too soon after the one before.
    if (!m_pending.isEmpty())
        write(m_pending);
}

void StreamProgress::line(const QString &text, bool always)
{
    const qint64 now = m_clock.elapsed();
    // The first line (m_last still -1) is always written. A line that comes too soon is kept as
    // pending, replacing any older pending text.
    if (!always && m_last >= 0 && now - m_last < m_intervalMs) {
        m_pending = text;
        return;
    }
    m_last = now;
    write(text);
}

void StreamProgress::write(const QString &text)
{
    m_pending.clear();
    std::fprintf(m_stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(m_stream);
}

} // namespace aldmere
