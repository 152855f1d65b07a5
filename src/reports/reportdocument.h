#pragma once

#include "reportdata.h"
#include "reportlayout.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace aldmere {

// A report laid out on Qt's text document: the records as a table whose
// heading row repeats on every page, long texts wrapped in their column; the
// header band (title, the print header fields the layout asks for, company)
// and the footer (date, "Page n of m") are painted on each page by hand.
class ReportDocument
{
public:
    ReportDocument(const ReportLayout &layout, const ReportData &data, const QString &title);
    ~ReportDocument();

    QPageLayout pageLayout() const;

    // Paints every page on the device (a PDF writer or a printer); false and
    // *error when the device cannot be painted on.
    bool paint(QPagedPaintDevice &device, QString *error);
    int pageCount() const { return m_pages; }

private:
    void buildBody(QTextDocument &doc) const;
    QString headerHtml() const;

    const ReportLayout &m_layout;
    const ReportData &m_data;
    QString m_title;
    int m_pages = 0;
};

} // namespace aldmere
