#pragma once

typedef struct _GMimeStream GMimeStream;

// An attached file's content in base64, lines of 76 characters ending CRLF, the last line shorter.
// GMime passes a part's content through its line-end filter a few octets at a time, which costs
// more than the encoding; once a target is set, the first read writes the whole encoded file
// straight to it in large blocks and the stream reads as empty. GMime has written all that comes
// before the content to the target by then, and writes what follows only after.
// Takes a reference to the file stream.
GMimeStream* newBase64FileStream(GMimeStream* file);
// The message's own stream, not referenced: it outlives the writing.
void setBase64Target(GMimeStream* stream, GMimeStream* target);
