#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolBar;

namespace aldmere {

class ReportPages;
class ReportProgress;

// The preview window of a report: one page at a time, painted only when it
// is shown, so that the first page of a long report shows at once. Steps
// through the pages (Page Up and Page Down, Home and End, the page box),
// zooms, and offers Print; the engine adds its saves to the tool bar.
//
// It may open as soon as the first page is laid out: the first pass then
// goes on in small steps between the window's events, the pages so far can
// be viewed, and the count and the footers are filled in once known. Going
// to the last page finishes the pass first, with a progress window.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(ReportPages &pages, const QString &title, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QToolBar *toolBar() const { return m_bar; }
    QAction *printAction() const { return m_print; }

    int currentPage() const { return m_page; } // from 0
    void showPage(int page);
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // The zoom at which a whole page width fills the view.
    void fitWidth();

    // The first pass still goes on.
    bool counting() const;
    // Ends the first pass now (for a print or a save); false and *error when
    // it fails or the progress asked to stop, then the pass goes on later.
    bool finishCounting(ReportProgress *progress, QString *error);

protected:
    void showEvent(QShowEvent *event) override;

private:
    class PageView;

    void countSome();
    void showCount();

    ReportPages &m_pages;
    QToolBar *m_bar;
    QAction *m_print;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QScrollArea *m_scroll;
    PageView *m_view;
    QTimer *m_counting;
    QString m_countError;
    int m_page = 0;
    qreal m_zoom = 1;
    bool m_fitted = false;
};

} // namespace aldmere
