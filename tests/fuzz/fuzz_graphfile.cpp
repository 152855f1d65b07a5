// Graph files (.AGF): any bytes give a graph definition or a reason, and a
// definition that was read writes out to a file that reads back the same.

#include "graphfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace aldmere;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const GraphFile::ParseResult read = GraphFile::parse(bytes);
    if (!read.definition) {
        if (read.error.isEmpty())
            std::abort();
        return 0;
    }
    if (!read.error.isEmpty())
        std::abort();
    const QByteArray written = GraphFile::write(*read.definition);
    // Doubled quotes and Latin-1 read as UTF-8 can push a file near the
    // limit over it; the size refusal is tested elsewhere.
    if (written.size() > GraphFile::maxFileSize)
        return 0;
    const GraphFile::ParseResult again = GraphFile::parse(written);
    if (!again.definition || !(*again.definition == *read.definition))
        std::abort();
    return 0;
}
