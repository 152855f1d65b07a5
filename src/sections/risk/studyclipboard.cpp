/*
 * Supplies the fixed list of study field names that the clipboard copies and pastes.
 */
#include "studyclipboard.h"

namespace aldmere {

const QStringList &StudyClipboard::fields()
{
    // A function-local static built on the first call, so the returned reference stays valid for
    // the program's life.
    static const QStringList names{
        QStringLiteral("Guide_Word"),         QStringLiteral("Deviation"),
        QStringLiteral("Project_Title"),      QStringLiteral("Meeting_Date"),
        QStringLiteral("Meeting_Date_"),      QStringLiteral("Drawing_Prog_Ref"),
        QStringLiteral("Drawing_Prog_Rev"),   QStringLiteral("Drawing_Prog_Date"),
        QStringLiteral("Drawing_Prog_Date_"), QStringLiteral("Team"),
        QStringLiteral("Line_Section"),       QStringLiteral("Design_Intention"),
        QStringLiteral("SubTask_Component"),
    };
    return names;
}

} // namespace aldmere
