#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace aldmere {

// The hazard study details copied from one entry to paste into another. It
// lives as long as the program, never in a file, so its owner outlives the
// hazard view.
class StudyClipboard
{
public:
    // The thirteen study fields, date companions included, as stored.
    static const QStringList &fields();

    QString value(const QString &field) const { return m_values.value(field); }
    void setValue(const QString &field, const QString &value) { m_values.insert(field, value); }
    bool hasCopy() const { return m_copied; }
    void markCopied() { m_copied = true; }
    QString guideWord() const { return value(QStringLiteral("Guide_Word")); }

private:
    QHash<QString, QString> m_values;
    bool m_copied = false;
};

} // namespace aldmere
