/*
 * A small fixed-size modal prompt that asks for a missing subject before sending, with a history
 * of earlier subjects. The constructor builds and places the controls, then Form_Load centres the
 * window and opens the history list. Ok and Cancel only set Ok and hide the window, so the caller
 * reads Ok afterwards; every close other than Unload is turned into Cancel.
 */
#include "frmSubject.h"

#include "platform/components/ComponentFactory.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/Support.h"
#include "platform/interfaces/HistoryList.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Layout.h"
#include "widgets/HistoryCompleter.h"
#include "widgets/TextDirection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <exception>
#include <limits>

frmSubject::frmSubject(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmSubject"));
    setWindowTitle(tr("Subject is missing (you still can leave it blank)"));
    setModal(true);
    setFont(Layout::windowFont());
    // Sizes in twips: 4635 × 1095 is about 309 × 73 pixels at 96 dpi.
    Layout::fixClientSize(this, 4635, 1095);

    shpBack = new QFrame(this);
    shpBack->setObjectName(QStringLiteral("shpBack"));
    shpBack->setFrameShape(QFrame::NoFrame);
    shpBack->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A background shape larger than the window and partly outside it; it ignores the mouse and is
    // lowered below the controls further down.
    Layout::place(shpBack, -660, -120, 2235, 3975);

    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    // The composer takes this text as it stands: no limit that would cut it.
    txtSubject->setMaxLength(std::numeric_limits<int>::max());
    Layout::place(txtSubject, 120, 120, 3975, 375);
    // Watched by eventFilter so gaining focus can select the text.
    txtSubject->installEventFilter(this);

    cmdSubjectHistory = Layout::button(this, "cmdSubjectHistory", QStringLiteral("H!"), tr(" History "));
    Layout::place(cmdSubjectHistory, 4140, 120, 375, 375);

    cmdOk = Layout::button(this, "cmdOk", tr("Ok"), tr(" Send with this subject "));
    cmdOk->setDefault(true);
    Layout::place(cmdOk, 2100, 600, 1155, 375);

    cmdCancel = Layout::button(this, "cmdCancel", tr("Отмена"), tr(" Back to the message without sending "));
    Layout::place(cmdCancel, 3360, 600, 1155, 375);

    Accessibility::describe(txtSubject, tr("Subject"), tr("Subject of the message; it may stay blank"));
    Accessibility::describe(cmdSubjectHistory, tr("Subject history"),
                            tr("Offers the subjects of earlier messages"));
    Accessibility::describe(cmdOk, cmdOk->text(), tr("Sends the message with this subject"));
    Accessibility::describe(cmdCancel, cmdCancel->text(),
                            tr("Cancel: goes back to the message without sending"));

    // The list is read through the lambda each time, so the history loaded later in Form_Load is
    // seen, and a missing history offers an empty list.
    new HistoryCompleter(txtSubject, HistoryCompleter::Mode::WholeText,
                         [this] { return history ? history->entries() : QStringList(); });

    TextDirection::followText(this);
    shpBack->lower();
    for (QWidget* control : {static_cast<QWidget*>(txtSubject), static_cast<QWidget*>(cmdSubjectHistory),
                             static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdCancel)})
        control->setFont(Layout::windowFont());
    setTabOrder(txtSubject, cmdSubjectHistory);
    setTabOrder(cmdSubjectHistory, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    txtSubject->setFocus();

    connect(cmdSubjectHistory, &QPushButton::clicked, this, &frmSubject::cmdSubjectHistory_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmSubject::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSubject::cmdCancel_Click);

    // Runs last, after every control exists and the signals are connected.
    Form_Load();
}

frmSubject::~frmSubject() = default;

void frmSubject::Form_Load()
{
    ksCenterFormEx(this);
    Layout::removeWindowIcon(this);
    // The prompt is useful without its history: a list that cannot be opened
    // or read is dropped, and the history button then offers nothing.
    try {
        // history is set only after both open and load succeed, so a half-read list is never kept.
        std::unique_ptr<HistoryList> list = components().createHistoryList();
        list->open(QStringLiteral("Subject History.DAT"), ApplicationIdentity::current());
        list->load();
        history = std::move(list);
    } catch (const std::exception&) {
        history.reset();
    }
}

void frmSubject::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The desktop painting goes over what the dialog itself painted.
    ksPaintDesktop(this);
}

bool frmSubject::eventFilter(QObject* watched, QEvent* event)
{
    // A closing popup (the completion list) gives back a focus the box never lost.
    if (watched == txtSubject && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        txtSubject_GotFocus();
    return QDialog::eventFilter(watched, event);
}

void frmSubject::txtSubject_GotFocus()
{
    // Selects the text of whatever now has focus, falling back to the subject box.
    ksHighlightText(QApplication::focusWidget() ? QApplication::focusWidget() : txtSubject);
}

void frmSubject::cmdSubjectHistory_Click()
{
    // Without a history the button does nothing.
    if (history)
        history->pick(txtSubject);
}

void frmSubject::cmdOk_Click()
{
    // Hiding, not closing, keeps the window and its text alive for the caller.
    Ok = true;
    hide();
}

void frmSubject::cmdCancel_Click()
{
    Ok = false;
    hide();
}

// Escape goes through the Cancel button's click, so it runs cmdCancel_Click like a real click.
void frmSubject::reject()
{
    cmdCancel->click();
}

void frmSubject::Unload()
{
    // Set before close so closeEvent lets this one close through.
    unloading = true;
    close();
}

void frmSubject::closeEvent(QCloseEvent* event)
{
    if (unloading) {
        event->accept();
        return;
    }
    // Closing by any other way than the program's own counts as Cancel.
    event->ignore();
    // Ignoring the event keeps the window; it is only hidden with Ok false, as Cancel does.
    Ok = false;
    hide();
}
