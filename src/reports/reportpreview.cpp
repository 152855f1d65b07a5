/*
 * Shows one laid-out report page at a time in a scrolling dialog while ReportPages may still be in
 * its first pass. A zero-interval timer calls countSome. countSome takes layOutMore steps of
 * recordsPerCheck records until about countingStepMs has passed. showCount then updates the page
 * box range and the "of n" label, and stops the timer once the pass ends or fails. PageView reads
 * the dialog's m_page and m_zoom and paints that page through ReportPages::paintPage, mapping
 * layout units onto pixels. Going to the last page calls finishCounting, which stops the timer,
 * ends the pass under a progress window, and restarts the timer if the pass still goes on.
 */
#include "reportpreview.h"

#include "reportpages.h"
#include "reportprogress.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace aldmere {

namespace {

// setZoom clamps the zoom to this range. Each Zoom In or Zoom Out step multiplies or divides by
// zoomStep, so two steps in from 1 give 1.5625.
constexpr qreal minZoom = 0.2;
constexpr qreal maxZoom = 5;
constexpr qreal zoomStep = 1.25;
// The first pass goes on in steps this long, so that the window keeps answering.
constexpr int countingStepMs = 30;
// Records per layOutMore call. The clock is read only between calls, so a step can run past
// countingStepMs by up to one batch.
constexpr int recordsPerCheck = 64;

} // namespace

// The sheet of the shown page at the preview's zoom.
class ReportPreview::PageView : public QWidget
{
public:
    explicit PageView(ReportPreview &preview) : m_preview(preview) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // The A4 sheet, in pixels at zoom 1.
    QSizeF sheet() const
    {
        const QSizeF points = m_preview.m_pages.pageLayout().fullRectPoints().size();
        // fullRectPoints is in points (1/72 inch); times the horizontal logical DPI over 72 gives
        // pixels, e.g. 595 points at 96 DPI is about 793 pixels.
        return points * logicalDpiX() / 72.0;
    }
    // The sheet at the current zoom plus the border on every side. setZoom resizes the view to
    // this because the scroll area does not resize its widget.
    QSize sizeHint() const override { return (sheet() * m_preview.m_zoom).toSize() + QSize(2 * border, 2 * border); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The whole widget is filled because WA_OpaquePaintEvent tells Qt not to clear it first.
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const qreal zoom = m_preview.m_zoom;
        const QRectF page(QPointF(border, border), sheet() * zoom);
        painter.fillRect(page, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QPageLayout layout = m_preview.m_pages.pageLayout();
        const QRectF printed = layout.paintRect(QPageLayout::Point);
        // scale maps points to pixels at this zoom. The painter is moved to the printed area's
        // corner inside the sheet, then scaled by a further 72/1200 so that layout units (1/1200
        // inch) land on pixels.
        const qreal scale = zoom * logicalDpiX() / 72.0;
        painter.translate(page.topLeft() + printed.topLeft() * scale);
        painter.scale(scale * 72.0 / ReportPages::unitsPerInch, scale * 72.0 / ReportPages::unitsPerInch);
        QString error;
        if (!m_preview.m_pages.paintPage(painter, m_preview.m_page, &error)) {
            // The transform is reset so the error text is placed in widget pixels inside the
            // sheet.
            painter.resetTransform();
            painter.setPen(Qt::red);
            painter.drawText(page.adjusted(20, 20, -20, -20), Qt::TextWordWrap, error);
        }
    }

private:
    static constexpr int border = 12;
    ReportPreview &m_preview;
};

ReportPreview::ReportPreview(ReportPages &pages, const QString &title, QWidget *parent)
    : QDialog(parent), m_pages(pages)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QToolBar(this);
    layout->addWidget(m_bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(*this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);

    auto step = [this](const QString &text, QKeySequence key, auto slot) {
        QAction *a = m_bar->addAction(text);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // showPage clamps its argument, so Previous on the first page and Next on the last ready page
    // leave the page as it is.
    step(QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    step(QStringLiteral("Previous"), QKeySequence(Qt::Key_PageUp), [this] { showPage(m_page - 1); });
    m_pageBox = new QSpinBox(this);
    // With keyboard tracking off, valueChanged fires when editing ends, not on every digit typed.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAccessibleName(QStringLiteral("Page"));
    m_bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    m_bar->addWidget(m_pageCount);
    // The box counts from 1 while m_page counts from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    step(QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown), [this] { showPage(m_page + 1); });
    step(QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
        // The last page is not known while counting, so the pass is finished first. If it fails or
        // is cancelled, the page does not change.
        if (counting()) {
            WindowProgress progress(this, windowTitle());
            QString error;
            if (!finishCounting(&progress, &error))
                return;
        }
        showPage(m_pages.pagesReady() - 1);
    });
    m_bar->addSeparator();
    step(QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] { setZoom(m_zoom / zoomStep); });
    step(QStringLiteral("Zoom In"), QKeySequence::ZoomIn, [this] { setZoom(m_zoom * zoomStep); });
    step(QStringLiteral("Fit Width"), QKeySequence(), [this] { fitWidth(); });
    m_bar->addSeparator();
    m_print = m_bar->addAction(QStringLiteral("Print"));
    m_print->setShortcut(QKeySequence::Print);

    m_counting = new QTimer(this);
    connect(m_counting, &QTimer::timeout, this, &ReportPreview::countSome);
    // Interval 0 runs countSome each time the event loop has gone through its pending events.
    if (counting())
        m_counting->start(0);
    showCount();

    // Within a 1366x768 screen, a little less where the screen is smaller.
    QSize size(1000, 720);
    if (const QScreen *screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() - QSize(40, 60));
    resize(size);
}

ReportPreview::~ReportPreview() = default;

bool ReportPreview::counting() const
{
    // A stored count error ends counting just as a finished pass does, so the timer does not retry
    // a failing read.
    return !m_pages.laidOut() && m_countError.isEmpty();
}

void ReportPreview::countSome()
{
    QElapsedTimer clock;
    clock.start();
    QString error;
    bool ok = true;
    // layOutMore gets no progress here, so nothing can cancel it. The loop stops at an error, at
    // the end of the pass, or when the step's time is spent.
    while (ok && !m_pages.laidOut() && clock.elapsed() < countingStepMs)
        ok = m_pages.layOutMore(recordsPerCheck, nullptr, &error);
    if (!ok)
        m_countError = error;
    showCount();
}

bool ReportPreview::finishCounting(ReportProgress *progress, QString *error)
{
    if (!m_countError.isEmpty()) {
        *error = m_countError;
        return false;
    }
    // The progress window answers events: no step of the timer in between.
    m_counting->stop();
    const bool ok = m_pages.finishLayOut(progress, error);
    // A cancel is not stored as an error: counting() stays true and the timer resumes the pass
    // later. Any other failure is kept and ends counting.
    if (!ok && !m_pages.cancelled())
        m_countError = *error;
    showCount();
    if (counting())
        m_counting->start(0);
    return ok;
}

void ReportPreview::showCount()
{
    const int ready = m_pages.pagesReady();
    QString text;
    if (m_pages.laidOut())
        text = QStringLiteral(" of %1 ").arg(ready);
    else if (!m_countError.isEmpty())
        text = QStringLiteral(" of %1 - the rest cannot be read ").arg(ready);
    else
        text = QStringLiteral(" of %1 so far ").arg(ready);
    // Unchanged text means an unchanged count, which skips resetting the box on every timer tick.
    if (m_pageCount->text() == text)
        return;
    m_pageCount->setText(text);
    m_pageCount->setToolTip(m_countError);
    {
        // Signals are blocked so that setting the range or value does not call back into showPage.
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setRange(1, std::max(1, ready));
        m_pageBox->setValue(m_page + 1);
    }
    if (!counting()) {
        m_counting->stop();
        m_view->update(); // the footer now gives the count
    }
}

void ReportPreview::showPage(int page)
{
    // Clamped to the pages ready; with none ready, this gives 0.
    page = std::clamp(page, 0, std::max(0, m_pages.pagesReady() - 1));
    if (page != m_page) {
        m_page = page;
        m_view->update();
        m_scroll->verticalScrollBar()->setValue(0);
    }
    // The box is set even when the page is unchanged, so a typed value that was clamped is put
    // back.
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(m_page + 1);
}

void ReportPreview::setZoom(qreal zoom)
{
    m_zoom = std::clamp(zoom, minZoom, maxZoom);
    m_view->resize(m_view->sizeHint());
    m_view->update();
}

void ReportPreview::fitWidth()
{
    // The viewport width less PageView's 12-pixel border on each side and 4 more pixels. Divided
    // by the sheet width at zoom 1, this gives the zoom, which setZoom then clamps.
    const int room = m_scroll->viewport()->width() - 2 * 12 - 4;
    setZoom(room / m_view->sheet().width());
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fitted only on the first show, when the viewport has its real width. Later shows keep the
    // user's zoom.
    if (!m_fitted) {
        m_fitted = true;
        fitWidth();
        m_scroll->setFocus(); // the page keys step pages from the start
    }
}

} // namespace aldmere
