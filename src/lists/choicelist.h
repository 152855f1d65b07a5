#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;

namespace aldmere {

class ChoiceListView;
class Session;

// A list to choose one value from, with Ok and Close: the frame the people
// list and the link list share. A subclass names the window and gives the rows.
class ChoiceList : public QDialog
{
    Q_OBJECT

public:
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    ChoiceListView *listView() const { return m_view; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }

    void chooseRow(int row); // a click on a row
    void ok();
    void closeList();

    // The chosen row's value, or nothing.
    std::optional<QString> chosen() const { return m_result; }

protected:
    // What a list makes of the frame.
    struct Frame {
        QStringList columns;  // the fields the rows show; the first is the value chosen
        QString noRowMessage; // answers Ok without a row; empty: Ok then does nothing
        QString heading = QStringLiteral("Select required item from the List"); // empty: none
        QString closeCaption = QStringLiteral("&Close");
        bool chooseOnClick = true; // else a click selects and a double click or Enter chooses
    };
    ChoiceList(Session &session, const Frame &frame, QWidget *parent);
    // `column` is the field the rows show; `noRowMessage` answers Ok without a row.
    ChoiceList(Session &session, const QString &column, const QString &noRowMessage, QWidget *parent);
    // The rows to offer; an error leaves the list empty and not ready.
    void setRows(QList<QStringList> rows, const QString &error);
    QLabel *heading() const { return m_heading; }
    // The list's File menu, made on first use.
    QMenu *fileMenu();

private:
    Session &m_session;
    QString m_noRowMessage;
    QString m_error;
    std::optional<QString> m_result;
    bool m_decided = false;
    QLabel *m_heading;
    ChoiceListView *m_view;
    QMenu *m_file = nullptr;
    QPushButton *m_ok;
    QPushButton *m_close;
};

} // namespace aldmere
