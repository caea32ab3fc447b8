#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

class QIODevice;

// The entries of a history file, newest first, without duplicates: UTF-8
// text, one entry a line. An entry read from a file is written back with
// the very bytes it was read as, so a line in another encoding is shown as
// well as it can be but never rewritten.
class HistoryEntries
{
public:
    static constexpr int MaximumEntries = 50;

    // What the bytes hold that can be an entry; a damaged file loads what it
    // can. Raises RuntimeError, naming the file, when the device fails.
    static HistoryEntries read(QIODevice& device, const QString& fileName);

    // Newest first, replacing an equal entry.
    void add(const QString& entry);
    // The file's new content.
    QByteArray toBytes() const;
    // As they are offered, newest first.
    const QStringList& shown() const { return m_shown; }

private:
    // A line of the file, oldest last; lines that are no entry are skipped.
    void append(QByteArrayView line);

    QStringList m_shown;
    // Each entry as the file holds it, in the same order.
    QList<QByteArray> m_stored;
};
