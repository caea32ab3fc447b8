/*
 * A boxed QLabel at the foot of the message body that shows one kind of notice at a time. Each
 * show call sets the text, records in m_shownWith the message visible at that moment, and sizes
 * the label to its wrapped height. messageChecked receives each snapshot the keeper takes and
 * dismisses the notice once the message differs from m_shownWith. The exception is a take-over
 * with left-out attachments, where the notice shrinks to naming those files. A click dismisses the
 * notice, and for the closed-message offer it also emits closedMessageRequested.
 */
#include "DraftNotice.h"

#include "platform/ui/Layout.h"

#include <QLocale>
#include <QMouseEvent>

namespace
{

// The foot of the message body: its left, width and bottom in twips.
constexpr int BodyLeft = 120;
constexpr int BodyWidth = 5535;
constexpr int BodyBottom = 1080 + 2655;

// For example, the names a and b become "a", "b".
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

DraftNotice::DraftNotice(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lblDraftNotice"));
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::Box);
    setMargin(Layout::pixels(45));
    setAutoFillBackground(true);
    // With autoFillBackground set, the label is painted in tooltip colours over the body.
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Message notice"));
    hide();
}

void DraftNotice::showTakeOver(const DraftStore::TakeOver& takeOver, const QStringList& missingAttachments,
                               const Draft& message)
{
    QStringList lines;
    if (takeOver.draft) {
        // An empty endedBy means the run died unexpectedly; any other value, such as the "system"
        // that MessageRecovery passes, means the system closed it.
        lines.append(takeOver.draft->endedBy.isEmpty()
                         ? tr("Your unsent message is back: Vellum ended unexpectedly before it was sent.")
                         : tr("Your unsent message is back: the system closed Vellum (a logout or shutdown) "
                              "before it was sent."));
        if (takeOver.draft->mayHaveBeenDelivered)
            lines.append(tr("The server had the whole message but had not confirmed it, so it may have been "
                            "delivered: check with the recipients or in the server's sent mail before "
                            "sending it again."));
        // Kept so that messageChecked can compare the window's attachments with the draft's.
        m_leftOut = missingAttachments;
        m_draftAttachments = takeOver.draft->attachments;
        if (!m_leftOut.isEmpty())
            lines.append(leftOutText());
    }
    // The count chooses between the singular and plural wording.
    if (takeOver.keptUnreadable.size() == 1)
        lines.append(tr("A draft that could not be read was kept in the data folder as %1.")
                         .arg(quotedList(takeOver.keptUnreadable)));
    else if (!takeOver.keptUnreadable.isEmpty())
        lines.append(tr("Drafts that could not be read were kept in the data folder as %1.")
                         .arg(quotedList(takeOver.keptUnreadable)));
    if (!takeOver.keptAfterStoppedRestore.isEmpty())
        lines.append(tr("Vellum stopped while bringing back an unsent message last time; it was not tried "
                        "again and was kept in the data folder as %1.")
                         .arg(quotedList(takeOver.keptAfterStoppedRestore)));
    // The count of waiting drafts is shown only when a draft actually came back.
    if (takeOver.draft && takeOver.waiting == 1)
        lines.append(tr("One more unsent message comes back at the next start."));
    else if (takeOver.draft && takeOver.waiting > 1)
        lines.append(
            tr("%1 more unsent messages come back at the next starts, one each.").arg(takeOver.waiting));
    // With nothing to say, the label keeps its current state.
    if (!lines.isEmpty())
        showText(Kind::TakeOver, lines.join(QLatin1Char('\n')), message);
}

void DraftNotice::showLeftOut(const QStringList& missingAttachments, const QStringList& draftAttachments,
                              const Draft& message)
{
    m_leftOut = missingAttachments;
    m_draftAttachments = draftAttachments;
    if (!m_leftOut.isEmpty())
        showText(Kind::TakeOver, leftOutText(), message);
}

void DraftNotice::offerClosedMessage(const DraftStore::ClosedMessage& closed, const Draft& message)
{
    const QLocale locale;
    // A message closed today shows only the time; an older one shows the date and time.
    const QString when = closed.closedAt.date() == QDate::currentDate()
                             ? locale.toString(closed.closedAt.time(), QLocale::ShortFormat)
                             : locale.toString(closed.closedAt, QLocale::ShortFormat);
    // simplified() collapses whitespace, so a blank subject uses the wording without one.
    const QString subject = closed.draft.subject.simplified();
    showText(Kind::ClosedMessageOffer,
             subject.isEmpty()
                 ? tr("The message you closed at %1 is kept: click here to bring it back.").arg(when)
                 : tr("The message \"%1\" you closed at %2 is kept: click here to bring it back.")
                       .arg(subject, when),
             message);
}

QString DraftNotice::leftOutText() const
{
    return tr("Left out, no longer found: %1.").arg(quotedList(m_leftOut));
}

void DraftNotice::showWriteFailure(const QString& reason)
{
    // With no message recorded, messageChecked never dismisses it; only writeSucceeded or a click
    // do.
    showText(Kind::WriteFailure, tr("The message can't be kept on disk in case Vellum ends: %1").arg(reason),
             std::nullopt);
}

void DraftNotice::writeSucceeded()
{
    // A successful write clears only a write-failure notice and leaves the others.
    if (m_kind == Kind::WriteFailure)
        dismiss();
}

void DraftNotice::messageChecked(const Draft& message)
{
    // With no message recorded, or the message unchanged, the notice stays.
    if (!m_shownWith || message.sameMessage(*m_shownWith))
        return;
    // A restored message is not complete while its files are missing.
    if (m_kind == Kind::TakeOver && !m_leftOut.isEmpty() && message.attachments != m_draftAttachments) {
        // exchange returns the earlier flag, so the text shrinks only on the first such change;
        // later changes return without dismissing, still measured against the original message.
        if (!std::exchange(m_onlyLeftOut, true))
            showText(Kind::TakeOver, leftOutText(), m_shownWith);
        return;
    }
    dismiss();
}

void DraftNotice::showText(Kind kind, const QString& text, const std::optional<Draft>& message)
{
    m_kind = kind;
    m_shownWith = message;
    setText(text);
    setAccessibleName(text);
    const int width = Layout::pixels(BodyWidth);
    const int height = heightForWidth(width);
    // The bottom stays at BodyBottom, so longer text grows the label upward over the body.
    setGeometry(Layout::pixels(BodyLeft), Layout::pixels(BodyBottom) - height, width, height);
    show();
    raise();
}

void DraftNotice::dismiss()
{
    m_kind = Kind::None;
    m_shownWith.reset();
    // Every piece of notice state is reset, so a later messageChecked finds nothing to compare
    // against.
    m_leftOut.clear();
    m_onlyLeftOut = false;
    hide();
}

void DraftNotice::mousePressEvent(QMouseEvent* event)
{
    // The kind is read before dismiss() resets it to None.
    const bool offer = m_kind == Kind::ClosedMessageOffer;
    dismiss();
    event->accept();
    if (offer)
        emit closedMessageRequested();
}
