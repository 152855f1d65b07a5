#pragma once

#include <QDialog>

class QPushButton;

namespace aldmere {

class LimitedTextEdit;

// The SQL editor (form "FrmSQL"): edits the SQL statement of one data line.
// Save stores the text, Cancel and Close leave the statement as it was.
class SqlEditor : public QDialog
{
    Q_OBJECT

public:
    explicit SqlEditor(const QString &statement, QWidget *parent = nullptr);

    // What the line's statement is after the editor closed.
    QString statement() const { return m_statement; }
    bool saved() const { return m_saved; }

    // The three clauses the buttons put in place of the whole text.
    static QString clause(int terms);
    void insertClause(int terms);
    void save();

    LimitedTextEdit *textBox() const { return m_text; }
    QPushButton *clauseButton(int terms) const;
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QString m_statement;
    bool m_saved = false;
    LimitedTextEdit *m_text;
    QList<QPushButton *> m_clauses;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

} // namespace aldmere
