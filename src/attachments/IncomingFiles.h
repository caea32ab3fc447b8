#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class FilePasteEdit;
class QDropEvent;
class QWidget;

// Files dropped anywhere on a window, or pasted into its body, arrive as if chosen in the
// attachment dialog; dragged text or a web link goes on to the control under it.
class IncomingFiles : public QObject
{
    Q_OBJECT
public:
    // The text boxes take drops themselves: each is watched, and the body's viewport, before
    // the window, which gets the drops on its buttons and labels. While busy (a send reads the
    // attachments) files are refused.
    IncomingFiles(QWidget* window, FilePasteEdit* body, const QList<QWidget*>& boxes,
                  std::function<bool()> busy);

signals:
    void arrived(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takeDrop(QDropEvent* event);

    std::function<bool()> m_busy;
};
