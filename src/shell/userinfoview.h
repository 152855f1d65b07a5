#pragma once

#include "detailview.h"
#include "sections.h"

#include <functional>
#include <memory>

class QLineEdit;
class QSpinBox;

namespace aldmere {

class Database;
class FixedListBox;
class Recordset;

// User Setup: the organisation's rows of User.mdb, the captions it chooses,
// the grid layouts, the titles, the data directory, the password flag and the
// user list.
class UserInfoView : public DetailView
{
    Q_OBJECT

public:
    explicit UserInfoView(Session &session, QWidget *parent = nullptr);
    ~UserInfoView() override;

    // Reads the User and Addresses rows; false (with a message) when they cannot be read.
    using DetailView::load;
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
    // &Close writes both rows and closes; it stays open when they cannot be written.
    Outcome outcome() const { return m_outcome; }

    // The Set Up tab's commands.
    void warnAboutNetworkOptions();
    void browse();
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    void changeTitles();
    void editPasswords();
    void defineGrid(Section section);

    QLineEdit *pathToData() const { return m_path; }
    QSpinBox *dueDaysBox() const { return m_dueDays; }
    FixedListBox *allowChangeBox() const { return m_allowChange; }
    FixedListBox *usePasswordsBox() const { return m_usePasswords; }
    FieldBinder &userBinder() const { return binder(QStringLiteral("User")); }
    FieldBinder &addressBinder() const { return binder(QStringLiteral("Addresses")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::unique_ptr<Recordset> openRow(const QString &table) override;
    bool readyToClose() override;
    void closed() override;

private:
    bool acceptDataDirectory(const QString &directory);
    QString chosenDirectory() const;
    bool directoryChanged() const;

    std::unique_ptr<Database> m_db;
    QLineEdit *m_path = nullptr;
    FixedListBox *m_allowChange = nullptr;
    FixedListBox *m_usePasswords = nullptr;
    QSpinBox *m_dueDays = nullptr;
    std::function<QString()> m_chooseFile;
    Outcome m_outcome;
};

} // namespace aldmere
