/*
 * Watches drag and drop events on a window, its text boxes and the body's viewport, and turns
 * dropped or pasted local files into the arrived signal. Drops that carry no local file fall
 * through to the watched widget.
 */
#include "IncomingFiles.h"

#include "AttachmentFiles.h"
#include "FilePasteEdit.h"

#include <QDropEvent>
#include <QWidget>

IncomingFiles::IncomingFiles(QWidget* window, FilePasteEdit* body, const QList<QWidget*>& boxes,
                             std::function<bool()> busy)
    : QObject(window), m_busy(std::move(busy))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    for (QWidget* box : boxes)
        box->installEventFilter(this);
    body->viewport()->installEventFilter(this);
    connect(body, &FilePasteEdit::filesPasted, this, &IncomingFiles::arrived);
}

bool IncomingFiles::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return takeDrop(static_cast<QDropEvent*>(event));
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool IncomingFiles::takeDrop(QDropEvent* event)
{
    if (!AttachmentFiles::offersLocalFiles(event->mimeData()))
        return false;
    const QStringList files = AttachmentFiles::droppedFiles(event->mimeData());
    // A folder alone is refused rather than pasted as its address; while a
    // send reads the attachments they must not change.
    if (files.isEmpty() || m_busy()) {
        // Returning true after ignore stops the text box from inserting the URLs as text, while
        // the ignore marks the drag as refused.
        event->ignore();
        return true;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Enter and move events only accept the drag, so arrived fires once per drop.
    if (event->type() == QEvent::Drop)
        emit arrived(files);
    return true;
}
