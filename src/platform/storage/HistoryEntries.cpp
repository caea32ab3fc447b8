#include "HistoryEntries.h"

#include "platform/core/RuntimeError.h"

#include <QIODevice>
#include <QStringDecoder>

namespace
{

// Entries are single lines; a line break that slipped into one is escaped so
// it cannot split the entry in two.
QByteArray encodeEntry(const QString& entry)
{
    QString escaped;
    escaped.reserve(entry.size());
    for (const QChar c : entry) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else
            escaped += c;
    }
    return escaped.toUtf8();
}

QString unescapeEntry(const QString& raw)
{
    QString entry;
    entry.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            entry += c;
            continue;
        }
        const QChar next = raw.at(++i);
        entry += next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                 : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                            : next;
    }
    return entry;
}

// A line that is no UTF-8 most likely comes from the Windows program, whose
// windows all use the Cyrillic character set: Windows-1251 shows it best.
QString decodeEntry(QByteArrayView line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(line);
    if (utf8.hasError()) {
        QStringDecoder legacy("windows-1251");
        if (legacy.isValid())
            text = legacy(line);
    }
    return unescapeEntry(text);
}

// Longer lines are not entries a person typed; a damaged file must not fill memory.
constexpr qsizetype MaximumEntryBytes = 16 * 1024;
// Far more than any history file holds: a degenerate file (a huge run of
// empty lines) must not keep the window from opening.
constexpr qint64 MaximumBytesRead = 16 * 1024 * 1024;
constexpr qint64 BlockBytes = 64 * 1024;

} // namespace

void HistoryEntries::add(const QString& entry)
{
    const qsizetype existing = m_shown.indexOf(entry);
    if (existing >= 0) {
        m_shown.removeAt(existing);
        m_stored.removeAt(existing);
    }
    m_shown.prepend(entry);
    m_stored.prepend(encodeEntry(entry));
    while (m_shown.size() > MaximumEntries) {
        m_shown.removeLast();
        m_stored.removeLast();
    }
}

void HistoryEntries::append(QByteArrayView line)
{
    while (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty() || line.contains('\0'))
        return;
    const QString entry = decodeEntry(line);
    if (m_shown.contains(entry))
        return;
    m_shown.append(entry);
    m_stored.append(line.toByteArray());
}

HistoryEntries HistoryEntries::read(QIODevice& device, const QString& fileName)
{
    HistoryEntries entries;
    QByteArray line;
    bool overlong = false;
    qint64 bytesRead = 0;
    QByteArray block(BlockBytes, Qt::Uninitialized);
    while (entries.m_shown.size() < MaximumEntries && bytesRead < MaximumBytesRead) {
        const qint64 got = device.read(block.data(), qMin(BlockBytes, MaximumBytesRead - bytesRead));
        if (got < 0)
            throw RuntimeError(RuntimeError::FileAccess,
                               QStringLiteral("%1: %2").arg(fileName, device.errorString()));
        if (got == 0) {
            // The last line needs no line break.
            if (!overlong)
                entries.append(line);
            break;
        }
        bytesRead += got;
        const QByteArrayView view(block.constData(), got);
        for (qsizetype start = 0; start < view.size() && entries.m_shown.size() < MaximumEntries;) {
            const qsizetype end = view.indexOf('\n', start);
            const QByteArrayView piece = view.sliced(start, (end < 0 ? view.size() : end) - start);
            if (!overlong) {
                line += piece;
                overlong = line.size() > MaximumEntryBytes;
            }
            if (end < 0)
                break;
            if (!overlong)
                entries.append(line);
            line.clear();
            overlong = false;
            start = end + 1;
        }
        if (overlong)
            line.clear();
    }
    return entries;
}

QByteArray HistoryEntries::toBytes() const
{
    QByteArray content;
    for (const QByteArray& line : m_stored) {
        content += line;
        content += '\n';
    }
    return content;
}
