/*
 * Offers earlier entries of a line edit as completions while the user types. On each edit, Offer
 * matches the typed text against candidates that Candidates builds from the entries callback; in
 * LastAddress mode it matches only the piece after the last comma or semicolon. The matches go
 * into the completer's string model, and pathFromIndex puts the untouched head back in front of
 * the chosen entry. In LastAddress mode each entry is split into addresses, each kept once
 * regardless of case, and an address matches by its typed form, its name or its bare address.
 * Window keys pressed in the popup are passed on to the box.
 */
#include "HistoryCompleter.h"

#include "platform/components/MailComponent.h"
#include "platform/core/RuntimeError.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStringListModel>
#include <memory>

namespace
{

const QRegularExpression& separators()
{
    static const QRegularExpression expression(QStringLiteral("[,;]"));
    return expression;
}

// The addresses of one history entry; pieces that are no address are left out.
QList<MailAddress> addressesOf(const QString& entry)
{
    // Usually the whole entry parses at once. When it throws, each comma- or semicolon-separated
    // piece is parsed alone and only the failing pieces are dropped, so one bad piece doesn't lose
    // the good ones.
    try {
        return MailComponent::parseAddressList(entry, QStringLiteral("recipient"));
    } catch (const RuntimeError&) {
    }
    QList<MailAddress> addresses;
    for (const QString& piece : entry.split(separators(), Qt::SkipEmptyParts)) {
        try {
            addresses += MailComponent::parseAddressList(piece, QStringLiteral("recipient"));
        } catch (const RuntimeError&) {
        }
    }
    return addresses;
}

} // namespace

HistoryCompleter::HistoryCompleter(QLineEdit* box, Mode mode, std::function<QStringList()> entries)
    : QCompleter(box), m_mode(mode), m_entries(std::move(entries)), m_model(new QStringListModel(this))
{
    setModel(m_model);
    // The model holds only the matches, worked out here for each edit.
    setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    setMaxVisibleItems(8);
    box->setCompleter(this);
    connect(box, &QLineEdit::textEdited, this, &HistoryCompleter::Offer);
    // QCompleter filters the keys of its popup with this same object.
    m_list = popup();
}

bool HistoryCompleter::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses that reach the visible popup are examined; widget() is null when the
    // completer has no box.
    if (watched == m_list && event->type() == QEvent::KeyPress && m_list->isVisible() && widget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsWindowKey(key)) {
            m_list->hide();
            // The popup would swallow the key, so a copy goes to the box for its own handling and
            // the original is consumed. sendEvent doesn't take ownership of the copy, so the
            // unique_ptr deletes it.
            const std::unique_ptr<QEvent> again(key->clone());
            QCoreApplication::sendEvent(widget(), again.get());
            return true;
        }
    }
    return QCompleter::eventFilter(watched, event);
}

bool HistoryCompleter::IsWindowKey(const QKeyEvent* key) const
{
    // Enter with no highlighted row is left to the window; with a row highlighted, the popup keeps
    // it and picks that row.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return !m_list->selectionModel()->hasSelection();
    return key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
}

QString HistoryCompleter::pathFromIndex(const QModelIndex& index) const
{
    return m_head + index.data().toString();
}

void HistoryCompleter::Offer(const QString& text)
{
    QString piece = text;
    m_head.clear();
    if (m_mode == Mode::LastAddress) {
        const qsizetype separator = text.lastIndexOf(separators());
        qsizetype start = separator + 1;
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        m_head = text.left(start);
        piece = text.mid(start);
    }

    QStringList matches;
    if (!piece.isEmpty()) {
        for (const Candidate& candidate : Candidates()) {
            // One matching key is enough; the break keeps a candidate from being listed once for
            // each of its keys.
            for (const QString& key : candidate.keys) {
                if (key.startsWith(piece, Qt::CaseInsensitive)) {
                    matches.append(candidate.text);
                    break;
                }
            }
        }
    }
    // Nothing to offer when the piece already is the one entry.
    if (matches.size() == 1 && matches.first() == piece)
        matches.clear();
    m_model->setStringList(matches);
}

const QList<HistoryCompleter::Candidate>& HistoryCompleter::Candidates()
{
    // The callback is asked on every edit, but the candidates are rebuilt only when the list it
    // returns differs from the last one.
    const QStringList entries = m_entries();
    if (entries == m_candidatesFrom)
        return m_candidates;
    m_candidatesFrom = entries;
    m_candidates.clear();
    QSet<QString> seen;
    for (const QString& entry : entries) {
        if (m_mode == Mode::WholeText) {
            m_candidates.append({entry, {entry}});
            continue;
        }
        for (const MailAddress& address : addressesOf(entry)) {
            // Duplicates are judged on the case-folded typed form, so the first spelling met is
            // the one offered.
            if (seen.contains(address.typed.toCaseFolded()))
                continue;
            seen.insert(address.typed.toCaseFolded());
            m_candidates.append(
                {address.typed, {address.typed, address.name, QString::fromLatin1(address.addrSpec)}});
        }
    }
    return m_candidates;
}
