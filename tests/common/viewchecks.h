#pragma once

#include "dialoghost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

namespace aldmere::test {

inline bool insideComboBox(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p))
            return true;
    }
    return false;
}

// Boxes and buttons that carry no accessible name: a screen reader could not name them.
inline QStringList unnamedControls(const QWidget &view)
{
    QStringList out;
    const QList<QWidget *> widgets = view.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Qt's own parts (a view's header, the menu bar's overflow button, a
        // drop-down's edit and popup) are named by their owners.
        if (qobject_cast<QHeaderView *>(w) || w->objectName().startsWith(QLatin1String("qt_")) || insideComboBox(w))
            continue;
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                             qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractItemView *>(w);
        if (control && w->accessibleName().isEmpty())
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
    }
    return out;
}

// Labels whose accessible name leaves out the text they show: a screen reader
// reads the name only, so the value would be lost.
inline QStringList labelsHidingTheirText(const QWidget &view)
{
    QStringList out;
    const QList<QLabel *> labels = view.findChildren<QLabel *>();
    for (const QLabel *l : labels) {
        const QString text = l->text().trimmed();
        if (!l->accessibleName().isEmpty() && !text.isEmpty() && !l->accessibleName().contains(text))
            out << l->accessibleName() + QStringLiteral(": ") + text;
    }
    return out;
}

// A scripted step that runs against the open view of the expected type.
template <typename View> ScriptedDialogHost::Step onView(std::function<int(View &)> step)
{
    return [step](QDialog &dialog) {
        auto *view = qobject_cast<View *>(&dialog);
        if (!view) {
            qWarning("unexpected view %s", dialog.metaObject()->className());
            return int(QDialog::Rejected);
        }
        return step(*view);
    };
}

} // namespace aldmere::test
