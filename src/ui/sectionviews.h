#pragma once

#include "openingprogress.h"
#include "sections.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace aldmere {

class DetailView;
class Session;

// The entry a panel button opens a view for.
struct EntryContext {
    qint64 id = -1;
    QString reference;
    // A field of the entry's row as just saved, by name.
    std::function<QString(const QString &field)> entryText;
    // Reads the entry's row again and shows it in the panel, after a view
    // wrote into the row itself.
    std::function<void()> reloadEntry;
};

// A section's detail views as its panel buttons open them: each view is built
// on first use in a section visit, kept between openings and dropped by
// unload() when the section changes. The main window saves the entry, then
// hands the button over; the section decides what it opens.
class SectionViews : public QObject
{
    Q_OBJECT

public:
    SectionViews(Session &session, QWidget *parent);
    ~SectionViews() override;

    // The captions of the panel buttons this section answers.
    virtual QStringList buttons() const = 0;
    // Opens the view of `button` for the entry. Returns the section the main
    // window changes to afterwards, if any.
    virtual std::optional<Section> open(const QString &button, const EntryContext &entry) = 0;
    // The views' per-visit flags back to their start.
    virtual void resetFlags() {}

    void setProgress(OpeningProgress progress) { m_progress = std::move(progress); }
    // Writes the rows of a view still open as its Close would, then drops every view.
    virtual void unload();

protected:
    // A view kept for the visit: made by `make` the first time.
    template <class View, class Make> View *kept(QPointer<View> &slot, Make make)
    {
        if (!slot) {
            slot = make();
            slot->setProgress([this](const QString &caption, int value) { step(caption, value); });
            m_kept.append(slot.data());
        }
        return slot.data();
    }
    // The opening every view shares: the wait pointer and gauge, the rows
    // loaded (a missing row is reported and nothing opens), then the view run
    // modally. False when a row was missing.
    bool show(DetailView &view, qint64 entryId, const QString &title);
    void step(const QString &caption, int value);
    void failed(const QString &message);
    Session &session() const { return m_session; }
    QWidget *parentWindow() const { return m_parent; }

private:
    Session &m_session;
    QPointer<QWidget> m_parent;
    OpeningProgress m_progress;
    QList<QPointer<DetailView>> m_kept;
};

} // namespace aldmere
