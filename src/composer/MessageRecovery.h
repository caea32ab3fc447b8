#pragma once

#include "DraftKeeper.h"

#include <QObject>
#include <QPointer>
#include <functional>

class DraftNotice;
class QWidget;

// Nothing the user typed is lost: the message in progress is kept on disk
// while the window runs and comes back after an end the user did not
// choose; a message the user closed stays offered for a while, in case the
// close was a slip. The window tells it how the message goes; it keeps the
// draft and the notice that says what happened.
class MessageRecovery : public QObject
{
    Q_OBJECT
public:
    using Snapshot = std::function<Draft()>;
    // Puts a message into the window; gives the attachments it left out.
    using Show = std::function<QStringList(const Draft& message)>;

    // The body is watched for the first paint of a restored message.
    MessageRecovery(QWidget* window, QWidget* body, const QString& folder, Snapshot snapshot, Show show);
    ~MessageRecovery() override;

    // The window now holds the message it starts with.
    void started();
    // Brings back the message a run that ended without a close left, or
    // else offers the message closed last.
    void restore();
    // A part of the window changed; only a change of the message counts.
    void changed();
    // The server took the message: nothing of it is kept from now on.
    void sent();
    void closedByUser();
    // The system ends the program; why, for the next start's notice.
    void endedBySystem();
    // An unexpected failure ends the program.
    void rescue();

    QString draftPath() const { return m_keeper.draftPath(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bringBackClosedMessage();

    Snapshot m_snapshot;
    Show m_show;
    DraftKeeper m_keeper;
    DraftNotice* m_notice = nullptr;
    QPointer<QWidget> m_body;
    std::optional<DraftStore::ClosedMessage> m_closedMessage;
    // Sent or closed: the message has gone its way.
    bool m_finished = false;
};
