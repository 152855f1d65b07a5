#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;

namespace aldmere {

class Session;

// The twelve personal titles offered in the Human panel, kept in Titles.dat.
class TitlesView : public QDialog
{
    Q_OBJECT

public:
    explicit TitlesView(Session &session, QWidget *parent = nullptr);

    QLineEdit *box(int index) const { return m_boxes.at(index); }
    // &Ok: writes the twelve boxes in order and closes; a file that cannot be
    // written is reported and the view stays open.
    bool ok();

private:
    Session &m_session;
    QList<QLineEdit *> m_boxes;
};

} // namespace aldmere
