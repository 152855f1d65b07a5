#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace aldmere {

class ReportPages;

// The preview window of a report: one page at a time, painted only when it
// is shown, so that the first page of a long report shows at once. Steps
// through the pages (Page Up and Page Down, Home and End, the page box),
// zooms, and offers Print; the engine adds its saves to the tool bar.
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    class PageView;

    ReportPages &m_pages;
    QToolBar *m_bar;
    QAction *m_print;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QScrollArea *m_scroll;
    PageView *m_view;
    int m_page = 0;
    qreal m_zoom = 1;
    bool m_fitted = false;
};

} // namespace aldmere
