/*
 * Lists a section's user report files, one file name per row under the section's heading, so the
 * Printing view's More button can put the chosen name into its Report box.
 */
#include "userreportlist.h"

#include "reportcatalogue.h"
#include "session.h"

#include <QFont>
#include <QLabel>
#include <QMenu>

namespace aldmere {

UserReportList::UserReportList(Session &session, Section section, QWidget *parent)
    : ChoiceList(
          session,
          // Ok without a file says nothing: the list may well be empty.
          Frame{{QStringLiteral("Report")}, QString(), reports::userReportHeading(section), QStringLiteral("&Cancel")},
          parent)
{
    setObjectName(QStringLiteral("PrintUser"));
    setWindowTitle(QStringLiteral("User Defined Reports"));
    // The heading is bold, at 1.4 times its font's point size.
    QFont large = heading()->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    heading()->setFont(large);
    // The File menu gets Ok and Cancel entries, which run ok and closeList.
    connect(fileMenu()->addAction(QStringLiteral("&Ok")), &QAction::triggered, this, &UserReportList::ok);
    connect(fileMenu()->addAction(QStringLiteral("&Cancel")), &QAction::triggered, this, &UserReportList::closeList);

    QList<QStringList> rows;
    const QStringList files = reports::userReportFiles(section, session.dataDirectory);
    // Each file becomes a one-column row; the error passed to setRows is empty.
    for (const QString &file : files)
        rows.append({file});
    setRows(std::move(rows), QString());
    resize(420, 340);
}

} // namespace aldmere
