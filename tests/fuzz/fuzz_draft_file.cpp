#include "platform/storage/DraftFile.h"

#include <cstdlib>

// A draft file is one any program of the user's can write. Any bytes are
// either refused with a reason or read as a draft; a draft read is written
// back as the same draft, in the same bytes each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString reason;
    const std::optional<Draft> draft =
        DraftFile::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &reason);
    if (!draft) {
        if (reason.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray written = DraftFile::toBytes(*draft);
    QString again;
    const std::optional<Draft> reread = DraftFile::fromBytes(written, &again);
    if (!reread || *reread != *draft)
        std::abort();
    if (DraftFile::toBytes(*reread) != written)
        std::abort();
    return 0;
}
