// GLib names a member "signals", which Qt's keyword macro would rewrite: GMime comes first.
#include <gmime/gmime.h>

#include "Base64FileStream.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

// Octets per line: 57 octets are 19 groups of three, which encode to 19 × 4 = 76 characters.
constexpr size_t LineOctets = 57;
// A full line with its CRLF. The last, shorter line never needs more, so LineLength ×
// LinesPerBlock characters always hold the encoding of a block of octets.
constexpr size_t LineLength = 76 + 2;
// Lines read and encoded at once: large enough that a read call's cost is spread thin.
constexpr size_t LinesPerBlock = 1024;

// Indexed by a 6-bit value; only positions 0 to 63 are used, not the terminating NUL.
const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Both characters of each 12-bit half of a group of three octets.
const std::array<char[2], 4096>& pairTable()
{
    // Built once, on the first call. The index is 12 bits: the high 6 bits pick the first
    // character and the low 6 bits the second, so 0xFFF gives "//".
    static const auto table = [] {
        std::array<char[2], 4096> pairs{};
        for (size_t i = 0; i < pairs.size(); ++i) {
            pairs[i][0] = Alphabet[i >> 6];
            pairs[i][1] = Alphabet[i & 63];
        }
        return pairs;
    }();
    return table;
}

// Encodes whole lines and a last short one; returns the characters written.
size_t encodeLines(const unsigned char* in, size_t size, char* out)
{
    const auto& pairs = pairTable();
    char* start = out;
    while (size > 0) {
        // One line per pass. Only the file's last block can end in a line of fewer than 57 octets.
        const size_t lineOctets = size < LineOctets ? size : LineOctets;
        size_t done = 0;
        // Each full group of three octets becomes four characters in two table lookups. For "Man"
        // (0x4D616E), 0x4D6 gives "TW" and 0x16E gives "Fu".
        for (; done + 3 <= lineOctets; done += 3) {
            const unsigned group = unsigned(in[done]) << 16 | unsigned(in[done + 1]) << 8 | in[done + 2];
            std::memcpy(out, pairs[group >> 12], 2);
            std::memcpy(out + 2, pairs[group & 0xfff], 2);
            out += 4;
        }
        // Since 57 is a multiple of 3, leftover octets occur only on the short last line. A
        // missing octet counts as zero and is padded with '='. For example, the single octet 0x4D
        // gives "TQ==".
        if (done < lineOctets) {
            const unsigned first = in[done];
            const unsigned second = done + 1 < lineOctets ? in[done + 1] : 0;
            out[0] = Alphabet[first >> 2];
            out[1] = Alphabet[(first & 3) << 4 | second >> 4];
            out[2] = done + 1 < lineOctets ? Alphabet[(second & 15) << 2] : '=';
            out[3] = '=';
            out += 4;
        }
        *out++ = '\r';
        *out++ = '\n';
        in += lineOctets;
        size -= lineOctets;
    }
    return size_t(out - start);
}

} // namespace

// parent must come first so that the GObject and GMimeStream casts of this struct hold.
struct Base64FileStream {
    GMimeStream parent;
    GMimeStream* file;
    // Not referenced. When set, the first read writes everything to it instead of returning
    // characters.
    GMimeStream* target;
    // octets and encoded are allocated on demand by encodeNextBlock and freed by releaseBlocks.
    unsigned char* octets;
    char* encoded;
    size_t encodedLength;
    // How far reads have copied out of encoded. Equal to encodedLength when the block is used up.
    size_t encodedOffset;
    // Set once the file is exhausted. Characters of the current block may still be unread.
    bool fileEnded;
};

struct Base64FileStreamClass {
    GMimeStreamClass parent;
};

// Defines base64_file_stream_get_type and base64_file_stream_parent_class from the init functions
// below.
G_DEFINE_TYPE(Base64FileStream, base64_file_stream, GMIME_TYPE_STREAM)

static void base64_file_stream_init(Base64FileStream* stream)
{
    stream->file = nullptr;
    stream->target = nullptr;
    stream->octets = nullptr;
    stream->encoded = nullptr;
    stream->encodedLength = 0;
    stream->encodedOffset = 0;
    stream->fileEnded = false;
}

// A message may have hundreds of files: only the one being written holds its blocks.
static void releaseBlocks(Base64FileStream* stream)
{
    g_clear_pointer(&stream->octets, g_free);
    g_clear_pointer(&stream->encoded, g_free);
    // Equal length and offset mean "block used up", which encodeNextBlock or eos then acts on.
    stream->encodedLength = 0;
    stream->encodedOffset = 0;
}

static void base64FileStreamFinalize(GObject* object)
{
    auto* stream = reinterpret_cast<Base64FileStream*>(object);
    // Drops the reference taken in newBase64FileStream.
    if (stream->file)
        g_object_unref(stream->file);
    releaseBlocks(stream);
    // Chains up so GMime's stream state is released too.
    G_OBJECT_CLASS(base64_file_stream_parent_class)->finalize(object);
}

// Fills the block with whole lines only, but at the file's end.
static bool encodeNextBlock(Base64FileStream* stream)
{
    // Allocated after each releaseBlocks, so only the file currently being read holds memory.
    if (!stream->octets) {
        stream->octets = static_cast<unsigned char*>(g_malloc(LineOctets * LinesPerBlock));
        stream->encoded = static_cast<char*>(g_malloc(LineLength * LinesPerBlock));
    }
    // A multiple of 57, so every block before the last holds whole lines. The loop keeps reading
    // because a read may return fewer octets than asked.
    const size_t wanted = LineOctets * LinesPerBlock;
    size_t have = 0;
    while (have < wanted) {
        // A bounded file stream fails a read at its bound instead of giving 0.
        if (g_mime_stream_eos(stream->file)) {
            stream->fileEnded = true;
            break;
        }
        const ssize_t length =
            g_mime_stream_read(stream->file, reinterpret_cast<char*>(stream->octets) + have, wanted - have);
        if (length < 0)
            return false;
        if (length == 0) {
            stream->fileEnded = true;
            break;
        }
        have += size_t(length);
    }
    // For example, 100 final octets give one full line of 78 characters and one line of 43 octets:
    // 14 groups plus one leftover, 60 characters plus CRLF. That is 140 in all.
    stream->encodedLength = encodeLines(stream->octets, have, stream->encoded);
    stream->encodedOffset = 0;
    return true;
}

// Encodes and writes every remaining block in order. The inner loop retries short writes, and a
// write of zero or less fails the whole operation.
static bool writeAllToTarget(Base64FileStream* stream)
{
    while (!stream->fileEnded) {
        if (!encodeNextBlock(stream))
            return false;
        size_t done = 0;
        while (done < stream->encodedLength) {
            const ssize_t written =
                g_mime_stream_write(stream->target, stream->encoded + done, stream->encodedLength - done);
            if (written <= 0)
                return false;
            done += size_t(written);
        }
        // Marks the block as consumed, so eos reports the end once the loop stops.
        stream->encodedOffset = stream->encodedLength;
    }
    releaseBlocks(stream);
    return true;
}

static ssize_t base64FileStreamRead(GMimeStream* gmimeStream, char* buffer, size_t length)
{
    auto* stream = reinterpret_cast<Base64FileStream*>(gmimeStream);
    // 0 tells GMime the content is empty, because all of it has just gone straight to the target.
    if (stream->target)
        return writeAllToTarget(stream) ? 0 : -1;
    // The current block is used up: either end the stream or encode the next block.
    if (stream->encodedOffset == stream->encodedLength) {
        if (stream->fileEnded) {
            releaseBlocks(stream);
            return 0;
        }
        if (!encodeNextBlock(stream))
            return -1;
    }
    // A read never spans two blocks, so it can return less than length.
    const size_t count = std::min(length, stream->encodedLength - stream->encodedOffset);
    std::memcpy(buffer, stream->encoded + stream->encodedOffset, count);
    stream->encodedOffset += count;
    // Kept by hand, since tell returns this field.
    gmimeStream->position += gint64(count);
    return ssize_t(count);
}

static ssize_t base64FileStreamWrite(GMimeStream*, const char*, size_t)
{
    return -1;
}

static int base64FileStreamFlush(GMimeStream*)
{
    return 0;
}

static int base64FileStreamClose(GMimeStream*)
{
    return 0;
}

static gboolean base64FileStreamEos(GMimeStream* gmimeStream)
{
    const auto* stream = reinterpret_cast<Base64FileStream*>(gmimeStream);
    // The end comes only when the file has ended and the last block has been read out.
    return stream->fileEnded && stream->encodedOffset == stream->encodedLength;
}

static int base64FileStreamReset(GMimeStream* gmimeStream)
{
    auto* stream = reinterpret_cast<Base64FileStream*>(gmimeStream);
    // Drops the encoded block and starts encoding again from the file's start.
    releaseBlocks(stream);
    stream->fileEnded = false;
    return g_mime_stream_reset(stream->file);
}

static gint64 base64FileStreamSeek(GMimeStream*, gint64, GMimeSeekWhence)
{
    return -1;
}

static gint64 base64FileStreamTell(GMimeStream* gmimeStream)
{
    return gmimeStream->position;
}

static gint64 base64FileStreamLength(GMimeStream*)
{
    return -1;
}

static GMimeStream* base64FileStreamSubstream(GMimeStream*, gint64, gint64)
{
    return nullptr;
}

static void base64_file_stream_class_init(Base64FileStreamClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = base64FileStreamFinalize;
    GMimeStreamClass* streamClass = GMIME_STREAM_CLASS(klass);
    streamClass->read = base64FileStreamRead;
    streamClass->write = base64FileStreamWrite;
    streamClass->flush = base64FileStreamFlush;
    streamClass->close = base64FileStreamClose;
    streamClass->eos = base64FileStreamEos;
    streamClass->reset = base64FileStreamReset;
    streamClass->seek = base64FileStreamSeek;
    streamClass->tell = base64FileStreamTell;
    streamClass->length = base64FileStreamLength;
    streamClass->substream = base64FileStreamSubstream;
}

GMimeStream* newBase64FileStream(GMimeStream* file)
{
    // Bounds of 0 and -1 leave the stream unbounded; its length is unknown.
    auto* stream = static_cast<Base64FileStream*>(g_object_new(base64_file_stream_get_type(), nullptr));
    g_mime_stream_construct(GMIME_STREAM(stream), 0, -1);
    stream->file = file;
    // Released in base64FileStreamFinalize.
    g_object_ref(file);
    return GMIME_STREAM(stream);
}

void setBase64Target(GMimeStream* stream, GMimeStream* target)
{
    // Not referenced: the caller keeps target alive until the writing is done.
    reinterpret_cast<Base64FileStream*>(stream)->target = target;
}
