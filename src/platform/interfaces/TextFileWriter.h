#pragma once

#include "platform/core/MessageSource.h"

#include <QString>

class TextFileWriter
{
public:
    virtual ~TextFileWriter() = default;

    // Writes the bytes as given into a new file, all or nothing, owner-only;
    // never replaces a file. Where the path's name is taken, the bytes go to
    // the first free of "name (2).ext", "name (3).ext", … beside it. path
    // receives the path written, or after a failure the path last tried.
    // Raises RuntimeError on failure.
    virtual void writeTextFile(QString& path, const MessageSource& content) = 0;
};
