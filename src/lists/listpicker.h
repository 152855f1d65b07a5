#pragma once

#include "listcalls.h"
#include "listquery.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace aldmere {

class ChoiceListView;
class Database;
class Session;

// ListD: fills a field by choosing from a pick list of Data.MDB, or from the
// reference codes of the Risk or COSHH entries. The caller key says which
// list, how long its values may be and what a choice does to the field.
class ListPicker : public QDialog
{
    Q_OBJECT

public:
    // `currentText` is the field's text as it stands; `linkFilter` narrows a
    // linked list (the Risk type for guide words, the guide word for deviations).
    ListPicker(Session &session, const QString &callerKey, const QString &currentText, const QString &linkFilter = {},
               QWidget *parent = nullptr);
    ~ListPicker() override;

    // False when the list's database could not be read; error() says why.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    const ListCall &call() const { return m_call; }
    // What the list was last filled with; the list editor starts from it.
    const ListQuery &currentQuery() const { return m_query; }
    bool isShownFiltered() const { return !m_linkFilter.isEmpty(); }
    int rowCount() const;
    QStringList values() const; // the first column of each row
    QList<QStringList> rows() const;

    // The user's commands.
    void setPrefix(const QString &prefix); // as typed into the prefix box
    void setAutoSelect(bool on);           // as a click on "Auto Select"
    void selectRow(int row);
    int selectedRow() const;
    void chooseRow(int row); // a click on a row
    void ok();
    void editList();
    void viewAll();
    void closeList();

    // The field's new text once a choice was made; nothing when it stays as it was.
    std::optional<QString> newText() const { return m_result; }

    QLabel *prefixLabel() const { return m_prefixLabel; }
    QLineEdit *prefixBox() const { return m_prefix; }
    QCheckBox *autoSelectBox() const { return m_autoSelect; }
    ChoiceListView *listView() const { return m_view; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *viewAllButton() const { return m_viewAll; }

    static constexpr int prefixLength = 20;
    // An appending field stops taking values once it is this long.
    static constexpr int appendLimit = 211;

private:
    void buildView();
    void openList();
    ListQuery fullQuery() const;
    void run(const ListQuery &query);
    void prefixEdited();
    void autoSelectClicked(bool on);
    void showModeControls();

    Session &m_session;
    ListCall m_call;
    QString m_current;
    QString m_linkFilter;
    std::unique_ptr<Database> m_db;
    ListQuery m_query;
    QString m_error;
    std::optional<QString> m_result;
    bool m_decided = false;

    QLabel *m_prefixLabel = nullptr;
    QLineEdit *m_prefix = nullptr;
    QCheckBox *m_autoSelect = nullptr;
    ChoiceListView *m_view = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_viewAll = nullptr;
};

// Opens the picker for a caller key (setting the session's list caller key)
// and gives the field's new text, or nothing when no choice was made.
std::optional<QString> pickValue(Session &session, const QString &callerKey, const QString &currentText,
                                 QWidget *parent, const QString &linkFilter = {});

} // namespace aldmere
