#pragma once

#include "platform/storage/DraftStore.h"

#include <QLabel>

// A line over the foot of the message body that says what happened to the
// message at this start (brought back, a draft that could not be read, the
// message closed last that can come back) or that it can't be kept on
// disk. It takes no focus and no keys, so typing goes on where it was. It
// stays until the user changes the message or clicks it, whatever the
// window's highlighting or layout do meanwhile; while attachments of a
// restored message are left out, it keeps naming them.
class DraftNotice : public QLabel
{
    Q_OBJECT
public:
    explicit DraftNotice(QWidget* parent);

    // Nothing is shown when nothing was taken over or put aside. The
    // message is the window's as the notice shows.
    void showTakeOver(const DraftStore::TakeOver& takeOver, const QStringList& missingAttachments,
                      const Draft& message);
    // Names the attachments of a message brought back that were left out.
    void showLeftOut(const QStringList& missingAttachments, const QStringList& draftAttachments,
                     const Draft& message);
    void offerClosedMessage(const DraftStore::ClosedMessage& closed, const Draft& message);
    void showWriteFailure(const QString& reason);
    void writeSucceeded();
    void messageChecked(const Draft& message);

signals:
    // The user clicked the offer of the message closed last.
    void closedMessageRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class Kind { None, TakeOver, ClosedMessageOffer, WriteFailure };

    void showText(Kind kind, const QString& text, const std::optional<Draft>& message);
    void dismiss();
    QString leftOutText() const;

    Kind m_kind = Kind::None;
    // The message as the notice showed; a different one is a change.
    std::optional<Draft> m_shownWith;
    QStringList m_leftOut;
    QStringList m_draftAttachments;
    bool m_onlyLeftOut = false;
};
