/*
 * Builds the people list. The constructor opens the Human file read-only, reads the name field of
 * every entry, and hands the rows and any error to ChoiceList. pickPerson() sets the caller key
 * when one is given, runs the list modally and returns the chosen text.
 */
#include "peoplelist.h"

#include "busycursor.h"
#include "datadirectory.h"
#include "listquery.h"
#include "sections.h"
#include "session.h"

#include <QPushButton>

namespace aldmere {

namespace {
const QString nameField = QStringLiteral("Title_Init_Surname_Number");
} // namespace

PeopleList::PeopleList(Session &session, QWidget *parent)
    : ChoiceList(session, nameField, QStringLiteral(" - Select item from the list first"), parent)
{
    setObjectName(QStringLiteral("ListH"));
    setWindowTitle(QStringLiteral("Human Data List"));
    setAccessibleName(windowTitle());
    okButton()->setToolTip(QStringLiteral("Transfer the selected item"));
    closeButton()->setToolTip(QStringLiteral("Close the data list window"));

    BusyCursor busy;
    // A read-only handle of its own: the main window keeps the Human file open for writing.
    const SectionInfo &human = sectionInfo(Section::Human);
    QString error;
    auto db = DataDirectory(session.dataDirectory).open(human.file, Database::Mode::ReadOnly, &error);
    QList<QStringList> rows;
    // When the file does not open, the rows stay empty and the open error goes to setRows(); with
    // no order field, the rows come in the dialect's row-key order.
    if (db)
        ListQuery(human.entryTable, {nameField}).read(*db, &rows, &error);
    setRows(std::move(rows), error);
}

std::optional<QString> pickPerson(Session &session, QWidget *parent, const QString &callerKey)
{
    // An empty caller key leaves the session's previous key in place.
    if (!callerKey.isEmpty())
        session.listCallerKey = callerKey;
    PeopleList list(session, parent);
    // A failure shows the error and returns nothing without opening the list.
    if (!list.isReady()) {
        session.messenger().critical(list.error());
        return std::nullopt;
    }
    session.dialogs().exec(list);
    return list.chosen();
}

} // namespace aldmere
