/*
 * Plays queued steps in order against each dialog it runs, counting every call.
 */
#include "dialoghost.h"

namespace aldmere {

int ScriptedDialogHost::exec(QDialog &dialog)
{
    ++m_opened;
    if (m_steps.empty())
        return QDialog::Rejected;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    // Preset so that a step returning without setting a result leaves the dialog rejected.
    dialog.setResult(QDialog::Rejected);
    return step(dialog);
}

} // namespace aldmere
