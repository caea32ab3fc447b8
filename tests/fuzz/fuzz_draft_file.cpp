#include "platform/storage/DraftFile.h"

#include <cstdlib>

namespace
{

// Any bytes are either refused with a reason or read as a draft; a draft read
// is written back as the same draft, in the same bytes each time.
void check(const QByteArray& bytes)
{
    QString reason;
    const std::optional<Draft> draft = DraftFile::fromBytes(bytes, &reason);
    if (!draft) {
        if (reason.isEmpty())
            std::abort();
        return;
    }
    const QByteArray written = DraftFile::toBytes(*draft);
    QString again;
    const std::optional<Draft> reread = DraftFile::fromBytes(written, &again);
    if (!reread || *reread != *draft)
        std::abort();
    if (DraftFile::toBytes(*reread) != written)
        std::abort();
}

} // namespace

// A draft file is one any program of the user's can write.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(bytes);
    // The same bytes as the fields of an object that names itself a draft: a
    // fuzzer seldom writes the format's name and version whole, and nothing
    // past that check is reached without them.
    check(R"({"format":"Vellum draft","version":1,)" + bytes + '}');
    return 0;
}
