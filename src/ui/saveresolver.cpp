/*
 * Drives a failed record-set save to an end by asking the user what to do and acting on the
 * answer. save() calls write, then loops while the last step failed. Each round reads
 * rs.outcome(), asks a question through the session's messenger, and then either tries again (a
 * new row, an overwrite, a retry) or returns Gone, Reload or Stay. The loop ends as Saved only
 * when some step succeeded.
 */
#include "saveresolver.h"

#include "database.h"
#include "messenger.h"
#include "recordset.h"
#include "session.h"

#include <QClipboard>
#include <QGuiApplication>

namespace aldmere {

namespace {
// Values in the conflict message are cut to 80 characters and put in double quotes.
QString quoted(const QVariant &value) { return QLatin1Char('"') + Messenger::excerpt(value.toString()) + QLatin1Char('"'); }
} // namespace

SaveResolver::SaveResolver(Session &session, const QString &what) : m_session(session), m_what(what) {}

QString SaveResolver::label(const QString &field) const
{
    const QString caption = m_labels.value(field);
    // A field without a caption, or with an empty one, shows its name with blanks, so
    // 'date_of_birth' becomes 'date of birth'.
    return caption.isEmpty() ? QString(field).replace(QLatin1Char('_'), QLatin1Char(' ')) : caption;
}

int SaveResolver::ask(const QString &text, const QStringList &buttons) const
{
    return m_session.messenger().choose(m_session.userText(text), Messenger::mainTitle(), Messenger::Icon::Question,
                                        buttons);
}

SaveResolver::Result SaveResolver::save(Recordset &rs, const std::function<bool()> &write)
{
    bool ok = write();
    while (!ok) {
        switch (rs.outcome()) {
        case Recordset::Outcome::Deleted: {
            const int choice = ask(QStringLiteral(" - %1 was deleted by another user\n\n"
                                                  "Add what you typed as a new entry, or drop it?")
                                       .arg(m_deletedName),
                                   {addAsNewButton(), dropButton()});
            if (choice == 0) {
                // A failed add goes round the loop again, and its new outcome is asked about.
                ok = m_addAsNew ? m_addAsNew() : rs.addAsNew();
                continue;
            }
            if (choice == 1) {
                rs.cancelUpdate();
                return Result::Gone;
            }
            return Result::Stay;
        }
        case Recordset::Outcome::Conflict: {
            // 'The Risk entry' reads as 'the Risk entry' inside the sentence.
            QString text = QStringLiteral(" - Another user changed %1 while you were editing it:\n")
                               .arg(m_what.isEmpty() ? m_what : m_what.at(0).toLower() + m_what.mid(1));
            QString mine;
            for (const FieldConflict &c : rs.conflicts()) {
                text += QStringLiteral("\n%1\n    yours: %2\n    theirs: %3").arg(label(c.field), quoted(c.mine), quoted(c.theirs));
                // The clipboard copy keeps the whole typed values, unlike the quoted excerpts.
                mine += QStringLiteral("%1: %2\n").arg(label(c.field), c.mine.toString());
            }
            // Enter takes theirs: overwriting another user's text is never the default.
            const int choice = ask(text, {takeTheirsButton(), copyMineButton(), keepMineButton()});
            if (choice == 2) {
                ok = rs.updateOverwriting();
                continue;
            }
            if (choice == 0 || choice == 1) {
                if (choice == 1)
                    QGuiApplication::clipboard()->setText(mine);
                if (!rs.takeTheirs())
                    continue; // the reading failed: say why
                return Result::Reload;
            }
            return Result::Stay;
        }
        case Recordset::Outcome::Failed:
        case Recordset::Outcome::Written: {
            // The record set's own error comes first, then the database's, then a fixed phrase.
            // Written outcomes land here too.
            QString reason = rs.lastError().isEmpty() ? rs.database().lastError() : rs.lastError();
            if (reason.isEmpty())
                reason = QStringLiteral("the database gave no reason");
            const int choice = ask(QStringLiteral(" - %1 could not be saved - %2").arg(m_what, Messenger::excerpt(reason, 300)),
                                   {retryButton(), discardButton(), cancelButton()});
            if (choice == 0) {
                ok = write();
                continue;
            }
            if (choice == 1) {
                rs.cancelUpdate();
                // Drops the edit and reads the stored row again before the caller shows it.
                rs.refresh();
                return Result::Reload;
            }
            return Result::Stay;
        }
        }
    }
    return Result::Saved;
}

} // namespace aldmere
