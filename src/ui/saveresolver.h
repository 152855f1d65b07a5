#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace aldmere {

class Recordset;
class Session;

// Settles with the user a save that a record set refused, so that a failed
// save always has a way out and nothing is overwritten or dropped unasked.
//
// Use: turn the record set's conflict checks on (rs.setCheckConflicts(true)),
// write the row as usual; when the write fails, hand the record set and the
// whole write to save() instead of reporting the error yourself:
//
//     SaveResolver resolver(session, QStringLiteral("The Risk entry"));
//     resolver.setLabels(labels);                      // field -> caption, optional
//     switch (resolver.save(rs, [&] { return writeAll(); })) {
//     case SaveResolver::Result::Saved: ...            // go on (close, move)
//     case SaveResolver::Result::Reload: ...           // show rs's row again, then go on
//     case SaveResolver::Result::Stay: ...             // keep the boxes as typed; do not move
//     }
//
// `write` must do the complete save (its transaction, every box into the
// record set, update()) and return true when written; it is called once at
// first and again for Retry. When it fails, rs.outcome() tells why:
//
// The first button of each question is the default and loses nothing: Add as
// New Entry, Take Theirs, Retry.
//
// - Deleted: "This entry was deleted by another user" (or the name given to
//   setDeletedName(), "This injured person"); "Add as New Entry" adds
//   what was typed as a new row (rs.addAsNew(), or the add-as-new function
//   given, e.g. one that also makes detail rows; Saved), "Drop My Changes"
//   forgets it (Gone: the caller leaves the row, a set moves on, a view closes).
// - Conflict: the fields another user changed, each with both values; "Take
//   Theirs" reloads the stored row, "Copy Mine and Take Theirs" puts the typed
//   values on the clipboard first, "Keep Mine" writes over theirs
//   (rs.updateOverwriting()).
// - Failed: the reason in plain words; "Retry" calls `write` again, "Discard
//   My Changes" reads the stored row again (Reload), "Cancel" keeps the typing.
//
// A box closed without a choice (Escape) acts as Cancel: nothing is dropped.
class SaveResolver
{
public:
    enum class Result {
        Saved,  // what was typed is stored (possibly as a new row)
        Reload, // what was typed was dropped or replaced; show the row again
        Gone,   // the row was deleted and the user dropped the edit: leave the row
        Stay,   // the user cancelled: keep what was typed and stay
    };

    // `what` names the thing saved in messages as the user knows it, e.g.
    // "The Human entry", "This injured person".
    SaveResolver(Session &session, const QString &what);

    // What a delete took away, when not the entry: "This injured person".
    void setDeletedName(const QString &name) { m_deletedName = name; }

    // Captions of the fields for the conflict message (default: the field
    // name with blanks for underscores).
    void setLabels(const QHash<QString, QString> &labels) { m_labels = labels; }
    // Replaces rs.addAsNew() after a delete; returns true when added.
    void setAddAsNew(std::function<bool()> addAsNew) { m_addAsNew = std::move(addAsNew); }

    Result save(Recordset &rs, const std::function<bool()> &write);

    // The button captions, for callers and tests.
    static QString addAsNewButton() { return QStringLiteral("Add as New Entry"); }
    static QString dropButton() { return QStringLiteral("Drop My Changes"); }
    static QString keepMineButton() { return QStringLiteral("Keep Mine"); }
    static QString takeTheirsButton() { return QStringLiteral("Take Theirs"); }
    static QString copyMineButton() { return QStringLiteral("Copy Mine and Take Theirs"); }
    static QString retryButton() { return QStringLiteral("Retry"); }
    static QString discardButton() { return QStringLiteral("Discard My Changes"); }
    static QString cancelButton() { return QStringLiteral("Cancel"); }

private:
    int ask(const QString &text, const QStringList &buttons) const;
    QString label(const QString &field) const;

    Session &m_session;
    QString m_what;
    QString m_deletedName = QStringLiteral("This entry");
    QHash<QString, QString> m_labels;
    std::function<bool()> m_addAsNew;
};

} // namespace aldmere
