#pragma once

#include <QDialog>

#include <optional>

class QPushButton;

namespace aldmere {

class ChoiceListView;
class Session;

// ListH: chooses a person among the Human entries, by the name and number
// that the entries show everywhere else.
class PeopleList : public QDialog
{
    Q_OBJECT

public:
    explicit PeopleList(Session &session, QWidget *parent = nullptr);

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    ChoiceListView *listView() const { return m_view; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }

    void chooseRow(int row); // a click on a row
    void ok();
    void closeList();

    // The chosen Title_Init_Surname_Number, or nothing.
    std::optional<QString> chosen() const { return m_result; }

private:
    Session &m_session;
    QString m_error;
    std::optional<QString> m_result;
    bool m_decided = false;
    ChoiceListView *m_view;
    QPushButton *m_ok;
    QPushButton *m_close;
};

// Opens the people list for a caller key and gives the chosen person, or nothing.
std::optional<QString> pickPerson(Session &session, QWidget *parent, const QString &callerKey = {});

} // namespace aldmere
