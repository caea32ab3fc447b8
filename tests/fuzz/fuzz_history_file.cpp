#include "platform/core/RuntimeError.h"
#include "platform/storage/HistoryEntries.h"

#include <QBuffer>
#include <cstdlib>

namespace
{

HistoryEntries readBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        std::abort();
    return HistoryEntries::read(buffer, QStringLiteral("To History.DAT"));
}

} // namespace

// Any bytes in a history file load as at most 50 distinct entries, and what
// a save writes loads back the same. In memory: the file's own reading and
// writing are the atomic writer's, tested on their own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HistoryEntries entries = readBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList shown = entries.shown();
    if (shown.size() > HistoryEntries::MaximumEntries || shown.removeDuplicates() != 0)
        std::abort();
    entries.add(QStringLiteral("new\nentry"));
    if (readBytes(entries.toBytes()).shown() != entries.shown())
        std::abort();
    return 0;
}
