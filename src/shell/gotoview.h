#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace aldmere {

// The goto view: one reference box, Goto and Cancel.
class GotoView : public QDialog
{
    Q_OBJECT

public:
    explicit GotoView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *box() const { return m_box; }

    // Returns true when the entry was found; the view then closes.
    void setGotoCommand(std::function<bool(const QString &)> command) { m_command = std::move(command); }
    void go();

private:
    QLineEdit *m_box;
    std::function<bool(const QString &)> m_command;
};

} // namespace aldmere
