#pragma once

#include <QDialog>

#include <optional>

class QPushButton;

namespace aldmere {

class ChoiceListView;
class Database;
class Session;

// ListLink: offers the list editor the values a row of a linked list may
// belong to (the Risk types for a guide word, the guide words for a deviation).
class LinkList : public QDialog
{
    Q_OBJECT

public:
    // `table` is the pick list of `data` whose values are offered.
    LinkList(Session &session, Database &data, const QString &table, QWidget *parent = nullptr);

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    ChoiceListView *listView() const { return m_view; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }

    void chooseRow(int row); // a click on a row
    void ok();
    void closeList();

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

} // namespace aldmere
