#pragma once

#include <QSqlQuery>
#include <QVariantList>

namespace aldmere {

// Prepares sql, binds params to its ? marks in order and runs it; false when
// any step fails, q.lastError() saying why. A statement without parameters
// runs as it stands (some engines cannot prepare BEGIN or SET).
inline bool bindAndExec(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : params)
        q.addBindValue(v);
    return q.exec();
}

} // namespace aldmere
