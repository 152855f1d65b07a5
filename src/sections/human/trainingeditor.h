#pragma once

#include "listroweditor.h"

class QPushButton;

namespace aldmere {

class DateBox;

// Training: creates or changes one training record of a person. It writes
// into the working set of the list that opened it.
class TrainingEditor : public ListRowEditor
{
    Q_OBJECT

public:
    // `workingSet` holds the records of entry `entryId`; for an edit its
    // current row is the record shown.
    TrainingEditor(Session &session, Recordset &workingSet, qint64 entryId, QWidget *parent = nullptr);

    // "&Ok": checks the required boxes and saves; false keeps the editor open.
    bool ok();
    void pick(const QString &field);

    DateBox *dateBox(const QString &field) const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Ok on a record another user deleted meanwhile: nothing is written.
    static QString deletedMessage()
    {
        return QStringLiteral(" - This training course was deleted by another user - nothing was saved");
    }

protected:
    // The window's close box leaves without asking.
    void closeEvent(QCloseEvent *event) override;
    QString goneMessage() const override { return deletedMessage(); }

private:
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace aldmere
