#pragma once

#include <QLineEdit>

namespace aldmere {

class Session;

// A date field: filled through the calendar. A date pair also carries its
// hidden sortable companion text. A box made to take typing (setReadOnly
// false) keeps both in step: a date it can read is written in the stored
// form with its companion, anything else is refused.
class DateBox : public QLineEdit
{
    Q_OBJECT

public:
    DateBox(Session &session, const QString &callerKey, bool hasCompanion, QWidget *parent = nullptr);

    void setPair(const QString &display, const QString &companion);
    QString display() const { return text(); }
    QString companion() const { return m_companion; }
    bool hasCompanion() const { return m_hasCompanion; }
    QString callerKey() const { return m_callerKey; }

    // Whether the right and middle buttons answer with the hint message;
    // some views leave them silent.
    void setAnswersOtherButtons(bool answers) { m_answersOtherButtons = answers; }
    bool answersOtherButtons() const { return m_answersOtherButtons; }

    // Runs the calendar for this box; true when it wrote (a date or Erase).
    bool openCalendar();

    // For a box that takes typing: the typed text as the stored pair (empty
    // text as an empty pair). False, changing nothing, when it is no date.
    bool settleTyped();
    static QString unreadableMessage()
    {
        return QStringLiteral(" - Enter the date as DD,Mon,YYYY (such as 01,Feb,2025), 01/02/2025 or 2025-02-01");
    }

signals:
    void dateChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Session *m_session;
    QString m_callerKey;
    bool m_hasCompanion;
    bool m_answersOtherButtons = true;
    QString m_companion;
};

} // namespace aldmere
