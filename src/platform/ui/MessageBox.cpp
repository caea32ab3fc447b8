/*
 * Routes every message box through one place: in scripted mode each box is recorded in a shared,
 * process-wide state and its answer comes from a queue, and otherwise a real QMessageBox is shown.
 * The low three bits of a style pick the buttons and bits 0x70 pick the icon. A test calls
 * setScripted, queues answers with setNextAnswer, then reads shown and resets with clearShown.
 */
#include "MessageBox.h"

#include "platform/core/ApplicationIdentity.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace
{

// Shared by every call in the process: the mode flag, the queued answers and the record of boxes
// shown while scripted.
struct ScriptState {
    bool scripted = false;
    QList<int> answers;
    QList<MessageBox::Shown> shown;
};

ScriptState& state()
{
    static ScriptState instance;
    return instance;
}

// The answer of the button a box shows first, for scripted boxes with an empty queue; for example
// style 21 (RetryCancel | Critical) gives 21 & 7 = 5, so AnswerRetry.
int firstButtonAnswer(int style)
{
    return (style & 7) == MessageBox::RetryCancel ? MessageBox::AnswerRetry : MessageBox::AnswerOk;
}

QMessageBox::Icon iconFor(int style)
{
    // Only bits 0x70 choose the icon; for example OkCancel | Question = 33 gives 33 & 0x70 = 32,
    // the question icon.
    switch (style & 0x70) {
    case MessageBox::Critical:
        return QMessageBox::Critical;
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::Exclamation:
        return QMessageBox::Warning;
    case MessageBox::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int MessageBox::show(QWidget* owner, const QString& text, int style, const QString& title)
{
    const QString caption = title.isEmpty() ? applicationTitle : title;
    ScriptState& script = state();
    if (script.scripted) {
        script.shown.append({text, caption, style});
        // A queued answer is used once and removed, oldest first, whatever the style.
        return script.answers.isEmpty() ? firstButtonAnswer(style) : script.answers.takeFirst();
    }

    // Windows-style line ends become plain newlines; without an owner the box goes over the active
    // window.
    QMessageBox box(iconFor(style), caption,
                    QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")), QMessageBox::NoButton,
                    owner ? owner : QApplication::activeWindow());
    QAbstractButton* retry = nullptr;
    QAbstractButton* cancel = nullptr;
    // The low three bits choose the buttons; any value other than 1 and 5 shows Ok alone.
    switch (style & 7) {
    case OkCancel:
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
        cancel = box.addButton(QMessageBox::Cancel);
        break;
    case RetryCancel:
        retry = box.addButton(QMessageBox::Retry);
        box.setDefaultButton(static_cast<QPushButton*>(retry));
        cancel = box.addButton(QMessageBox::Cancel);
        break;
    default:
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
        break;
    }
    // Escape and closing the box count as Cancel only where a Cancel button exists.
    if (cancel)
        box.setEscapeButton(cancel);
    box.exec();
    // No clicked button means the box was closed without one; a box with only Ok still reports
    // AnswerOk then.
    if (box.clickedButton() == nullptr || box.clickedButton() == cancel)
        return (style & 7) == Ok ? AnswerOk : AnswerCancel;
    return box.clickedButton() == retry ? AnswerRetry : AnswerOk;
}

void MessageBox::about(QWidget* owner, const QString& title, const QString& text)
{
    ScriptState& script = state();
    if (script.scripted) {
        // Recorded with the Information style, so a test sees an about box like any informational
        // message.
        script.shown.append({text, title, Information});
        return;
    }
    QMessageBox::about(owner, title, text);
}

void MessageBox::setScripted(bool scripted)
{
    state().scripted = scripted;
}

bool MessageBox::isScripted()
{
    return state().scripted;
}

void MessageBox::setNextAnswer(int answer)
{
    state().answers.append(answer);
}

const QList<MessageBox::Shown>& MessageBox::shown()
{
    return state().shown;
}

// Also drops any answers still queued, so one test's leftovers cannot answer the next test's
// boxes.
void MessageBox::clearShown()
{
    state().shown.clear();
    state().answers.clear();
}
