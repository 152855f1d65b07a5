/*
 * Lists a section's saved selections as ID and title rows from Report_Selections, filtered by
 * section name and ordered by title, and turns the picked row's ID text back into a number.
 */
#include "reportlist.h"

#include "choicelistview.h"
#include "listquery.h"

#include <QMenu>

namespace aldmere {

ReportList::ReportList(Session &session, Database &prtHead, Section section, QWidget *parent)
    : ChoiceList(session,
                 Frame{{QStringLiteral("ID"), QStringLiteral("Report_Title")},
                       noRowMessage(),
                       QString(),
                       QStringLiteral("&Cancel"),
                       false},
                 parent)
{
    setObjectName(QStringLiteral("ListReports"));
    setWindowTitle(QStringLiteral("Listing of Current Reports"));
    listView()->setAccessibleName(windowTitle());
    QAction *close = fileMenu()->addAction(QStringLiteral("&Close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(close, &QAction::triggered, this, &ReportList::closeList);

    // Any read error goes to setRows together with whatever rows were read.
    QList<QStringList> rows;
    QString error;
    ListQuery(QStringLiteral("Report_Selections"), {QStringLiteral("ID"), QStringLiteral("Report_Title")},
              Criteria::equals(QStringLiteral("Report_Section"), sectionInfo(section).name),
              QStringLiteral("Report_Title"))
        .read(prtHead, &rows, &error);
    setRows(std::move(rows), error);
    resize(460, 360);
}

std::optional<qint64> ReportList::pickedId() const
{
    bool ok = false;
    // With nothing chosen, the empty text fails toLongLong, so the result is nothing; a chosen
    // "12" gives 12.
    const qint64 id = chosen().value_or(QString()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace aldmere
