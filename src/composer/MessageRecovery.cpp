/*
 * Connects the composer window to a DraftKeeper and a DraftNotice: the keeper's signals feed the
 * notice, and the window reports its life through these methods. started() must run before
 * restore(), so that takeOver compares against the start message. m_finished makes an ending
 * final: after sent() or closedByUser(), later changes and endings are ignored. A draft counts as
 * restored only after the body has painted once.
 */
#include "MessageRecovery.h"

#include "DraftNotice.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

MessageRecovery::MessageRecovery(QWidget* window, QWidget* body, const QString& folder, Snapshot snapshot,
                                 Show show)
    : QObject(window), m_snapshot(snapshot), m_show(std::move(show)), m_keeper(folder, std::move(snapshot)),
      m_notice(new DraftNotice(window)), m_body(body)
{
    connect(&m_keeper, &DraftKeeper::messageChecked, m_notice, &DraftNotice::messageChecked);
    connect(&m_keeper, &DraftKeeper::writeFailed, m_notice, &DraftNotice::showWriteFailure);
    connect(&m_keeper, &DraftKeeper::written, m_notice, &DraftNotice::writeSucceeded);
    connect(m_notice, &DraftNotice::closedMessageRequested, this, &MessageRecovery::bringBackClosedMessage);
}

MessageRecovery::~MessageRecovery() = default;

void MessageRecovery::started()
{
    m_keeper.setStart(m_snapshot());
}

void MessageRecovery::restore()
{
    const DraftStore::TakeOver takeOver = m_keeper.takeOver();
    QStringList missing;
    if (takeOver.draft) {
        // m_show puts the draft into the window and returns the attachments it left out.
        missing = m_show(*takeOver.draft);
        // Restored once the body has painted it: a start that hangs or dies
        // before then must not meet the same message again blindly.
        if (m_body)
            m_body->installEventFilter(this);
    }
    // The snapshot is taken after m_show, so the notice measures later changes against the
    // restored message.
    m_notice->showTakeOver(takeOver, missing, m_snapshot());
    // The closed message is offered only when nothing came back and no other notice is visible.
    if (!takeOver.draft && !m_notice->isVisible()) {
        m_closedMessage = m_keeper.closedMessage();
        if (m_closedMessage)
            m_notice->offerClosedMessage(*m_closedMessage, m_snapshot());
    }
}

bool MessageRecovery::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Paint) {
        m_body->removeEventFilter(this);
        // Deferred with a zero timer, so the restore is marked finished only after this paint
        // event has been handled.
        QTimer::singleShot(0, this, [this] { m_keeper.finishRestore(); });
    }
    return QObject::eventFilter(watched, event);
}

void MessageRecovery::bringBackClosedMessage()
{
    if (!m_closedMessage || m_finished)
        return;
    const QStringList missing = m_show(m_closedMessage->draft);
    // The window holds it now, and its draft follows from here.
    m_keeper.changed();
    m_keeper.removeClosedMessage();
    m_notice->showLeftOut(missing, m_closedMessage->draft.attachments, m_snapshot());
    m_closedMessage.reset();
}

void MessageRecovery::changed()
{
    if (!m_finished)
        m_keeper.changed();
}

void MessageRecovery::sent()
{
    m_finished = true;
    m_keeper.discard();
}

void MessageRecovery::closedByUser()
{
    // exchange lets only the first ending close the keeper.
    if (!std::exchange(m_finished, true))
        m_keeper.close();
}

void MessageRecovery::endedBySystem()
{
    // A non-empty endedBy makes the next start's notice say the system closed the program.
    if (!m_finished)
        m_keeper.keep(QStringLiteral("system"));
}

void MessageRecovery::rescue()
{
    // An empty endedBy makes the next start report an unexpected end.
    if (!m_finished)
        m_keeper.keep(QString());
}
