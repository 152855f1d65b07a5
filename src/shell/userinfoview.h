#pragma once

#include "sections.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QTabWidget;

namespace aldmere {

class Database;
class FieldBinder;
class FixedListBox;
class Recordset;
class Session;

// User Setup: the organisation's rows of User.mdb, the captions it chooses,
// the grid layouts, the titles, the data directory, the password flag and the
// user list.
class UserInfoView : public QDialog
{
    Q_OBJECT

public:
    explicit UserInfoView(Session &session, QWidget *parent = nullptr);
    ~UserInfoView() override;

    // Reads the User and Addresses rows; false (with a message) when they cannot be read.
    bool load();

    // What closing decided, for the main window to apply.
    struct Outcome {
        bool closed = false;
        QString initials;
        QString organiserFieldTitle;
        bool allowChangeRefs = false;
        bool usePasswords = false;
        QString dataDirectory;
        bool dataDirectoryChanged = false;
    };
    // &Close: writes both rows and closes; false (and stays open) when they cannot be written.
    bool closeView();
    Outcome outcome() const { return m_outcome; }

    // The Set Up tab's commands.
    void warnAboutNetworkOptions();
    void browse();
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    void changeTitles();
    void editPasswords();
    void defineGrid(Section section);

    QLineEdit *pathToData() const { return m_path; }
    FixedListBox *allowChangeBox() const { return m_allowChange; }
    FixedListBox *usePasswordsBox() const { return m_usePasswords; }
    FieldBinder &userBinder() const { return *m_user; }
    FieldBinder &addressBinder() const { return *m_addresses; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    bool acceptDataDirectory(const QString &directory);

    Session &m_session;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Recordset> m_userRow;
    std::unique_ptr<Recordset> m_addressRow;
    FieldBinder *m_user;
    FieldBinder *m_addresses;
    QTabWidget *m_tabs;
    QLineEdit *m_path = nullptr;
    FixedListBox *m_allowChange = nullptr;
    FixedListBox *m_usePasswords = nullptr;
    std::function<QString()> m_chooseFile;
    Outcome m_outcome;
};

} // namespace aldmere
