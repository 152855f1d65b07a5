#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace aldmere {

class FieldBinder;
class Session;

// The loss matrix of the investigation: thirteen kinds of loss under five
// headings, six severity levels, one mark (any one character, by custom A or P)
// per place, with what the level means for that loss written above its box.
// The boxes are made through the view's binder, which loads and writes them.
class LossMatrix : public QWidget
{
    Q_OBJECT

public:
    LossMatrix(Session &session, FieldBinder &binder, QWidget *parent = nullptr);

    static constexpr int levels = 6;
    static const QStringList &columnPrefixes();
    // "Illness_01" ... "Service_Client_06", row by row.
    static QStringList fieldNames();
    static bool isMatrixField(const QString &field);
    static QString caption(int level, int column); // level 1-6, column 0-12
    static QString groupTitle(int group);          // group 1-3
    static QString groupDescription(int group);

    // The text after "All Money Values in".
    void setMoneyUnit(const QString &unit);
    QString moneyUnit() const;
    QLabel *moneyUnitLabel() const { return m_unit; }

    // A click on the chemical sub-heading "1", "2" or "3".
    void showChemicalGroup(int group);
    QToolButton *groupButton(int group) const { return m_groups.value(group - 1); }
    QLineEdit *box(int level, int column) const;

private:
    Session &m_session;
    FieldBinder &m_binder;
    QLabel *m_unit = nullptr;
    QList<QToolButton *> m_groups;
};

} // namespace aldmere
