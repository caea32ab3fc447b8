#include "HeaderEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

constexpr int LineLimit = 78;
constexpr int WordLimit = 75;
constexpr int WordOverhead = 12; // "=?UTF-8?B?" and "?="
// Blanks this long between words are carried inside an encoded-word, where they can be folded.
constexpr int LongBlanks = 40;

enum class Encoding { B, Q };

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isPlainAscii(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f;
}

// A typed "=?" would be read as the start of an encoded-word.
bool needsEncoding(const QByteArray& word)
{
    for (const char c : word) {
        if (!isPlainAscii(c) && !isBlank(c))
            return true;
    }
    return word.contains("=?");
}

bool isAtomCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || (c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c));
}

// Safe in a Q-word anywhere, phrases included (RFC 2047 section 5).
bool isQSafe(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '!' || c == '*' || c == '+' || c == '-' ||
           c == '/';
}

int qLength(char c)
{
    return c == ' ' || isQSafe(c) ? 1 : 3;
}

int characterLength(const QByteArray& text, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(text.at(at));
    const int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    return int(qMin<qsizetype>(length, text.size() - at));
}

QByteArray encodedWord(const QByteArray& bytes, Encoding encoding)
{
    if (encoding == Encoding::B)
        return "=?UTF-8?B?" + bytes.toBase64() + "?=";
    QByteArray word("=?UTF-8?Q?");
    for (const char c : bytes) {
        if (c == ' ')
            word += '_';
        else if (isQSafe(c))
            word += c;
        else
            word += '=' + QByteArray(1, c).toHex().toUpper();
    }
    return word + "?=";
}

// Where the next encoded-word that starts at `start` ends: whole characters within `room` characters
// of payload. A B-word that another follows holds a multiple of 3 octets, so it needs no padding.
qsizetype wordEnd(const QByteArray& text, qsizetype start, int room, Encoding encoding)
{
    const qsizetype maximumOctets = encoding == Encoding::B ? room / 4 * 3 : room;
    qsizetype end = start;
    qsizetype best = start;
    int used = 0;
    while (end < text.size()) {
        const int length = characterLength(text, end);
        int cost = length;
        if (encoding == Encoding::Q) {
            cost = 0;
            for (int i = 0; i < length; ++i)
                cost += qLength(text.at(end + i));
        }
        if (end + length - start > maximumOctets || used + cost > room)
            break;
        end += length;
        used += cost;
        if (encoding == Encoding::Q || (end - start) % 3 == 0 || end == text.size())
            best = end;
    }
    return best;
}

// The header's lines as they are filled.
class FoldedHeader
{
public:
    explicit FoldedHeader(const QByteArray& name) : m_column(int(name.size()) + 1) {}

    int room(qsizetype separatorLength) const { return LineLimit - m_column - int(separatorLength); }
    bool canFold() const { return m_lineHasToken; }
    void fold()
    {
        m_value += '\n';
        m_column = 0;
        m_lineHasToken = false;
    }
    // Folds before `separator` when the token would pass the line limit.
    void append(const QByteArray& separator, const QByteArray& token)
    {
        if (canFold() && room(separator.size()) < token.size())
            fold();
        m_value += separator + token;
        m_column += int(separator.size() + token.size());
        m_lineHasToken = true;
    }
    QByteArray finished() const { return m_value + '\n'; }

private:
    QByteArray m_value;
    int m_column;
    bool m_lineHasToken = false;
};

// False when a B-word would need padding even on a line of its own; Q never fails.
bool appendWords(FoldedHeader& header, QByteArray separator, const QByteArray& text, Encoding encoding)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const int room = qMin(WordLimit, header.room(separator.size())) - WordOverhead;
        qsizetype end = room > 0 ? wordEnd(text, start, room, encoding) : start;
        if (end == start && header.canFold()) {
            header.fold();
            continue;
        }
        if (end == start) {
            if (encoding == Encoding::B)
                return false;
            // No line to fold to: a longer line rather than a lost character.
            end = start + characterLength(text, start);
        }
        header.append(separator, encodedWord(text.mid(start, end - start), encoding));
        separator = " ";
        start = end;
    }
    return true;
}

bool prefersB(const QByteArray& text)
{
    int qTotal = 0;
    for (const char c : text)
        qTotal += qLength(c);
    return qTotal > (text.size() + 2) / 3 * 4;
}

// `text` as encoded-words, the first after `separator`: Q or B, whichever is shorter.
void appendEncoded(FoldedHeader& header, const QByteArray& separator, const QByteArray& text)
{
    if (prefersB(text)) {
        FoldedHeader trial = header;
        if (appendWords(trial, separator, text, Encoding::B)) {
            header = trial;
            return;
        }
    }
    appendWords(header, separator, text, Encoding::Q);
}

} // namespace

QByteArray HeaderEncoding::unstructured(const QByteArray& name, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    struct Word {
        QByteArray blanksBefore;
        QByteArray text;
    };
    QList<Word> words;
    QByteArray trailingBlanks;
    for (qsizetype i = 0; i < utf8.size();) {
        const qsizetype wordStart = [&] {
            qsizetype at = i;
            while (at < utf8.size() && isBlank(utf8.at(at)))
                ++at;
            return at;
        }();
        if (wordStart == utf8.size()) {
            trailingBlanks = utf8.mid(i);
            break;
        }
        qsizetype wordEnd = wordStart;
        while (wordEnd < utf8.size() && !isBlank(utf8.at(wordEnd)))
            ++wordEnd;
        words.append({utf8.mid(i, wordStart - i), utf8.mid(wordStart, wordEnd - wordStart)});
        i = wordEnd;
    }

    struct Piece {
        QByteArray separator;
        QByteArray text;
        bool encoded;
    };
    QList<Piece> pieces;
    for (qsizetype k = 0; k < words.size(); ++k) {
        const Word& word = words.at(k);
        const bool first = k == 0;
        const bool last = k == words.size() - 1;
        // A plain word must fit on its line: readers unfold but never split a word.
        const qsizetype plainRoom =
            first ? LineLimit - name.size() - 2 : LineLimit - word.blanksBefore.size();
        // Readers drop blanks at either end of a header, unless they are inside an encoded-word.
        const bool encode = needsEncoding(word.text) || word.text.size() > plainRoom ||
                            word.blanksBefore.size() > LongBlanks ||
                            (first && !word.blanksBefore.isEmpty()) || (last && !trailingBlanks.isEmpty());
        if (!encode) {
            pieces.append({first ? QByteArray(" ") : word.blanksBefore, word.text, false});
        } else if (!pieces.isEmpty() && pieces.last().encoded) {
            // Blanks between two encoded-words are not text: they travel inside.
            pieces.last().text += word.blanksBefore + word.text;
        } else if (first) {
            pieces.append({QByteArray(" "), word.blanksBefore + word.text, true});
        } else if (word.blanksBefore.size() > LongBlanks) {
            pieces.append({word.blanksBefore.left(1), word.blanksBefore.mid(1) + word.text, true});
        } else {
            pieces.append({word.blanksBefore, word.text, true});
        }
    }

    FoldedHeader header(name);
    if (pieces.isEmpty() && !trailingBlanks.isEmpty())
        pieces.append({QByteArray(" "), QByteArray(), true});
    if (!pieces.isEmpty())
        pieces.last().text += trailingBlanks;
    for (const Piece& piece : pieces) {
        if (piece.encoded)
            appendEncoded(header, piece.separator, piece.text);
        else
            header.append(piece.separator, piece.text);
    }
    return pieces.isEmpty() ? QByteArray(" \n") : header.finished();
}

namespace
{

// A display name: atoms where they do, a quoted string, or encoded-words.
void appendPhrase(FoldedHeader& header, const QByteArray& phrase)
{
    bool atoms = !phrase.startsWith(' ') && !phrase.endsWith(' ') && !phrase.contains("  ");
    for (const char c : phrase)
        atoms = atoms && (c == ' ' || isAtomCharacter(c));
    QByteArray quoted = phrase;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    quoted = '"' + quoted + '"';
    const QList<QByteArray> words = phrase.split(' ');
    const bool fits = std::all_of(words.begin(), words.end(), [&](const QByteArray& word) {
        return (atoms ? word.size() : quoted.size()) <= LineLimit - 1;
    });
    if (needsEncoding(phrase) || !fits) {
        // One word where it fits: some readers put a blank between the encoded-words of a name.
        const QByteArray word = encodedWord(phrase, prefersB(phrase) ? Encoding::B : Encoding::Q);
        if (word.size() <= (header.canFold() ? WordLimit : qMin(WordLimit, header.room(1))))
            header.append(" ", word);
        else
            appendEncoded(header, " ", phrase);
    } else if (atoms) {
        for (const QByteArray& word : words)
            header.append(" ", word);
    } else {
        header.append(" ", quoted);
    }
}

} // namespace

QByteArray HeaderEncoding::mailboxList(const QByteArray& name, const QList<MailAddress>& mailboxes)
{
    FoldedHeader header(name);
    for (qsizetype i = 0; i < mailboxes.size(); ++i) {
        const MailAddress& mailbox = mailboxes.at(i);
        const bool emptyGroup = mailbox.addrSpec.isEmpty();
        const auto sameGroup = [&](qsizetype other) {
            return other >= 0 && other < mailboxes.size() && !mailboxes.at(other).addrSpec.isEmpty() &&
                   mailboxes.at(other).group == mailbox.group;
        };
        const bool opensGroup = !mailbox.group.isEmpty() && (emptyGroup || !sameGroup(i - 1));
        const bool closesGroup = !mailbox.group.isEmpty() && (emptyGroup || !sameGroup(i + 1));
        if (opensGroup) {
            appendPhrase(header, mailbox.group.toUtf8());
            // The colon stays on the name's line; a folded line must start with a blank.
            header.append(header.room(0) > 0 ? "" : " ", ":");
        }
        const QByteArray separator = i + 1 < mailboxes.size() ? "," : "";
        if (emptyGroup) {
            const QByteArray end = ';' + separator;
            header.append(header.room(0) >= end.size() ? "" : " ", end);
            continue;
        }
        const QByteArray phrase = mailbox.name.toUtf8();
        if (!phrase.isEmpty())
            appendPhrase(header, phrase);
        QByteArray address = phrase.isEmpty() ? mailbox.addrSpec : '<' + mailbox.addrSpec + '>';
        if (closesGroup)
            address += ';';
        header.append(" ", address + separator);
    }
    return header.finished();
}

namespace
{

// attribute-char of RFC 2231: what stays as it is in an extended value.
bool isAttributeCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || (c != 0 && std::strchr("!#$&+-.^_`|~", c));
}

QByteArray percentEncoded(QByteArrayView character)
{
    QByteArray encoded;
    for (const char c : character)
        encoded += isAttributeCharacter(c) ? QByteArray(1, c) : '%' + QByteArray(1, c).toHex().toUpper();
    return encoded;
}

} // namespace

QByteArray HeaderEncoding::withParameter(const QByteArray& value, const QByteArray& parameter,
                                         const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const bool plain = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    // " name=\"text\"" on a folded line; a typed "=?" would be decoded by some readers.
    if (plain && !utf8.contains("=?") && 1 + parameter.size() + 3 + utf8.size() <= LineLimit)
        return ' ' + value + ";\n " + parameter + "=\"" + utf8 + "\"\n";

    QList<QByteArray> segments{"utf-8''"};
    for (qsizetype at = 0; at < utf8.size();) {
        const int length = characterLength(utf8, at);
        const QByteArray encoded = percentEncoded(QByteArrayView(utf8).sliced(at, length));
        // " name*NN*=" and the ";" that ends every line but the last.
        const qsizetype room = LineLimit - (1 + parameter.size() + 5 + 1);
        if (segments.last().size() + encoded.size() > room && !segments.last().endsWith("''"))
            segments.append(QByteArray());
        segments.last() += encoded;
        at += length;
    }
    QByteArray result = ' ' + value;
    if (segments.size() == 1)
        return result + ";\n " + parameter + "*=" + segments.first() + '\n';
    for (qsizetype i = 0; i < segments.size(); ++i)
        result += ";\n " + parameter + '*' + QByteArray::number(i) + "*=" + segments.at(i);
    return result + '\n';
}
