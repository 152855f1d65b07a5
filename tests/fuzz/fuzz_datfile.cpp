// The .dat files of the program directory (aldmere.dat, Version.dat,
// Titles.dat, auto.dat): any bytes are either refused with a reason or read
// into items, and items that can be written read back the same.

#include "configfiles.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {
bool writable(const QString &item)
{
    for (QChar c : item) {
        if (c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList items;
    QString problem;
    if (!aldmere::ConfigFiles::parseFile(bytes, &items, &problem)) {
        if (problem.isEmpty() || !items.isEmpty())
            std::abort();
        return 0;
    }
    bool all = !items.isEmpty();
    for (const QString &item : std::as_const(items))
        all = all && writable(item);
    if (all) {
        QStringList again;
        if (!aldmere::ConfigFiles::parseFile(aldmere::ConfigFiles::formatLine(items), &again, &problem)
            || again != items)
            std::abort();
    }
    return 0;
}
