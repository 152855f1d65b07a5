#pragma once

#include <QLineEdit>
#include <QVariant>

#include <functional>

namespace aldmere {

// A box for a whole number or a number: only digits (and for a number one
// point and a leading minus) can be typed, and an empty box stays empty.
class NumberBox : public QLineEdit
{
    Q_OBJECT

public:
    NumberBox(bool whole, QWidget *parent = nullptr);
    // Empty gives a null value.
    QVariant number() const;
    void setNumber(const QVariant &value);

    // A rule typing must keep: given the text as typed, the reason it is
    // wrong, or nothing. A key or paste that breaks it is taken back and the
    // reason shown at the box; values set by the program are not checked.
    using Rule = std::function<QString(const QString &typed)>;
    void setRule(Rule rule) { m_rule = std::move(rule); }
    // Counts of days and the like.
    void setNeverNegative(const QString &reason);
    // The reason last shown (empty when none).
    QString refusal() const { return m_refusal; }

private:
    void checkTyped();

    bool m_whole;
    Rule m_rule;
    QString m_accepted; // the text before the last edit
    QString m_refusal;
};

} // namespace aldmere
