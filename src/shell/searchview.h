#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace aldmere {

// The search view: a Find box with Find and Cancel. It is kept for the whole
// run, hidden rather than discarded, so its text stays.
class SearchView : public QDialog
{
    Q_OBJECT

public:
    explicit SearchView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *findBox() const { return m_find; }

    // What Find and Cancel do is the main window's business.
    void setFindCommand(std::function<void()> find) { m_findCommand = std::move(find); }
    void setCancelCommand(std::function<void()> cancel) { m_cancelCommand = std::move(cancel); }
    void find();
    void cancel();

protected:
    void reject() override; // Escape cancels like the button

private:
    QLineEdit *m_find;
    std::function<void()> m_findCommand;
    std::function<void()> m_cancelCommand;
};

} // namespace aldmere
