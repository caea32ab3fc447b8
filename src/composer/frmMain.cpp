#include "frmMain.h"

#include "AccountPassword.h"
#include "DesktopAccountSignIn.h"
#include "MessageRecovery.h"
#include "app/modMain.h"
#include "attachments/AttachmentFiles.h"
#include "attachments/frmAttachments.h"
#include "platform/components/ComponentFactory.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/PendingError.h"
#include "platform/core/Support.h"
#include "platform/interfaces/ErrorReporter.h"
#include "platform/interfaces/HistoryList.h"
#include "platform/interfaces/MailMessage.h"
#include "platform/interfaces/PasswordStore.h"
#include "platform/interfaces/SettingsStore.h"
#include "platform/interfaces/TextFileWriter.h"
#include "platform/interfaces/UiServices.h"
#include "platform/process/LastResort.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "send/frmSubject.h"
#include "settings/MailSettings.h"
#include "settings/StoredSettings.h"
#include "settings/frmSettings.h"
#include "widgets/ucAnimation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <functional>
#include <utility>

namespace
{

const QString ToHistoryFile = QStringLiteral("To History.DAT");
const QString SubjectHistoryFile = QStringLiteral("Subject History.DAT");
const QString AboutText = QStringLiteral("Велара");
const char* const SelectOnReleaseProperty = "selectOnRelease";

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent), m_password(std::make_unique<AccountPassword>())
{
    CreateControls();
    m_settings = std::make_unique<StoredSettings>(std::vector<StoredSettings::Row>{
        {QStringLiteral("Mails"), QStringLiteral("To"), SettingsStore::Text, QString(),
         [this] { return QVariant(txtTo->text()); },
         [this](const QVariant& value) { txtTo->setText(value.toString()); }},
        {QString(), QStringLiteral("Send Hotkey Option"), SettingsStore::Integer, 0,
         [this] { return QVariant(GetSendHotkeyOption()); },
         [this](const QVariant& value) { SetSendHotkeyOption(value.toInt()); }},
    });
    Form_Load();
}

frmMain::~frmMain()
{
    LastResort::clearRescue(this);
}

void frmMain::Form_Load()
{
    ksCenterFormEx(this);
    if (!ksIsInIDE())
        ksSetWindowResIconAll(this, QStringLiteral("A_MAIN"));

    ToHistory = components().createHistoryList();
    ToHistory->open(ToHistoryFile, ApplicationIdentity::current());
    ToHistory->load();
    SubjectHistory = components().createHistoryList();
    SubjectHistory->open(SubjectHistoryFile, ApplicationIdentity::current());
    SubjectHistory->load();

    LoadSettings();
    m_recovery = new MessageRecovery(
        this, txtMessage->viewport(), modMain::DataFolder, [this] { return CurrentMessage(); },
        [this](const Draft& message) { return ShowMessage(message); });
    m_recovery->started();
    txtMessage->setFocus();
    m_loaded = true;

    // From here on an unexpected failure must not lose the settings and
    // histories the user already had.
    LastResort::setRescue(this, [this] { RescueUserData(); });
}

void frmMain::StartMessage(const QString& recipients, const QString& subject, const QString& body)
{
    txtTo->setText(recipients);
    txtSubject->setText(subject);
    txtMessage->setPlainText(body);
    m_recovery->started();
}

void frmMain::RestoreDraft()
{
    m_recovery->restore();
}

Draft frmMain::CurrentMessage() const
{
    return Draft{txtTo->text(),         txtSubject->text(), txtMessage->toPlainText(), Attachments,
                 GetSendHotkeyOption(), QString(),          m_mayHaveBeenDelivered};
}

QStringList frmMain::ShowMessage(const Draft& message)
{
    txtTo->setText(message.to);
    txtSubject->setText(message.subject);
    txtMessage->setPlainText(message.body);
    QStringList attachments;
    QStringList missing;
    for (const QString& path : message.attachments)
        (AttachmentFiles::isAttachable(path) ? attachments : missing).append(path);
    Attachments = attachments;
    ShowAttachmentCount();
    SetSendHotkeyOption(message.sendHotkeyOption);
    m_mayHaveBeenDelivered = message.mayHaveBeenDelivered;
    return missing;
}

void frmMain::MessageChanged()
{
    if (m_recovery)
        m_recovery->changed();
}

void frmMain::UnloadBySystem()
{
    if (std::exchange(m_keepDraft, true))
        return;
    TryUnloadBySystem();
}

void frmMain::TryUnloadBySystem()
{
    // A dialog's own event loop must have returned before the window goes.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // The send's own time-outs would hold the end for up to a minute.
    if (m_sendingMessage)
        m_sendingMessage->cancel();
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
    else if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    if (IsBusy() || QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget()) {
        QTimer::singleShot(10, this, &frmMain::TryUnloadBySystem);
        return;
    }
    close();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}

bool frmMain::Form_QueryUnload()
{
    // A close while a history list is shown ends the list first; the window
    // closes once the pick has returned, as the unload frees the histories.
    if (m_picking) {
        m_closeAfterPick = true;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        return false;
    }
    // Also refused while the send is being prepared: the window yields to
    // the event loop then, and an unload at that point would pull the
    // histories from under the running send.
    return !IsBusy();
}

void frmMain::Form_Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    // A failure while saving here is reported as it is; retrying the same
    // saves from the rescue would only fail again.
    LastResort::clearRescue(this);
    // Each file on its own: one that can't be written must not cost the
    // others, nor turn a sent message into one offered again as unsent.
    std::vector<RuntimeError> failures;
    for (const std::function<void()>& step : SaveSteps()) {
        PendingError pending;
        if (!pending.tolerate(step))
            failures.push_back(pending.error());
    }
    ToHistory.reset();
    SubjectHistory.reset();
    if (m_keepDraft)
        m_recovery->endedBySystem();
    else
        m_recovery->closedByUser();
    for (const RuntimeError& failure : failures)
        components().errorReporter().reportError(failure, MessageBox::Critical, QString());
}

void frmMain::RescueUserData()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    PendingError ignored;
    for (const std::function<void()>& step : SaveSteps())
        ignored.tolerate(step);
    ignored.tolerate([this] { m_recovery->rescue(); });
}

std::vector<std::function<void()>> frmMain::SaveSteps()
{
    return {[this] { SaveSettings(); }, [this] { ToHistory->save(); }, [this] { SubjectHistory->save(); }};
}

void frmMain::paintEvent(QPaintEvent* event)
{
    Form_Paint();
    QWidget::paintEvent(event);
}

void frmMain::Form_Paint()
{
    ksPaintDesktop(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        ControlFocused(watched, static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::MouseButtonRelease:
        ControlClicked(watched);
        return false;
    case QEvent::KeyPress:
        return KeyDown(watched, static_cast<QKeyEvent*>(event));
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmMain::ControlFocused(QObject* control, Qt::FocusReason reason)
{
    // A closing popup (the completion list) gives back a focus the box never lost.
    if (reason == Qt::PopupFocusReason)
        return;
    if (control == txtTo)
        txtTo_GotFocus();
    else if (control == txtSubject)
        txtSubject_GotFocus();
    else
        return;
    // The click that gives the focus would drop the selection on release.
    if (reason == Qt::MouseFocusReason)
        control->setProperty(SelectOnReleaseProperty, true);
}

void frmMain::ControlClicked(QObject* control)
{
    if (!control->property(SelectOnReleaseProperty).toBool())
        return;
    control->setProperty(SelectOnReleaseProperty, false);
    auto* box = static_cast<QLineEdit*>(control);
    if (!box->hasSelectedText())
        box->selectAll();
}

// The one dispatcher of the window's keys, for the controls and the window
// itself. A key is taken where it first arrives: at the focused control, or at
// the window when no control has the focus (as right after a modal dialog
// closed). A key the window acted on is consumed, so it neither reaches the
// control nor travels on to the window to be acted on again.
bool frmMain::KeyDown(QObject* watched, QKeyEvent* key)
{
    const QWidget* focused = QApplication::focusWidget();
    if (watched == this && focused && focused != this && isAncestorOf(focused))
        return false; // passed on by a control that saw it first
    const int keyCode = Keys::virtualKeyCode(key);
    const int shift = Keys::shiftState(key);
    if (Form_KeyDown(keyCode, shift))
        return true;
    if (watched == txtMessage && !IsBusy()) {
        txtMessage_KeyDown(keyCode, shift);
        if (txtMessage_KeyPress())
            return true;
    }
    return !IsBusy() && TryDefaultButton(watched, keyCode, shift);
}

bool frmMain::Form_KeyDown(int keyCode, int shift)
{
    if (IsBusy())
        return false;
    if (keyCode == Keys::F1 && shift == Keys::ShiftKey) {
        components().uiServices().showAboutBox(this, ApplicationIdentity::current(), QString(), QIcon(),
                                               AboutText);
    } else if (keyCode == Keys::Escape && shift == Keys::NoModifier) {
        close();
    } else if (keyCode == Keys::F2 && shift == Keys::NoModifier) {
        if (focusWidget() == txtSubject)
            txtMessage->setFocus(Qt::ShortcutFocusReason);
        else
            txtSubject->setFocus(Qt::ShortcutFocusReason);
    } else {
        return TrySendHotkey(keyCode, shift);
    }
    return true;
}

void frmMain::txtTo_GotFocus()
{
    ksHighlightText(txtTo);
}

void frmMain::txtSubject_GotFocus()
{
    ksHighlightText(txtSubject);
}

void frmMain::txtMessage_KeyDown(int keyCode, int shift)
{
    if (keyCode == Keys::A && shift == Keys::CtrlKey) {
        ksHighlightText(txtMessage);
        SuppressKeyPress = true;
        return;
    }
    if (GetSendHotkeyOption() == 0 && keyCode == Keys::Return && shift == Keys::CtrlKey) {
        // The key is kept from the box, so the body stays exactly as it was.
        SuppressKeyPress = true;
        PressSend();
    }
}

bool frmMain::txtMessage_KeyPress()
{
    if (!SuppressKeyPress)
        return false;
    SuppressKeyPress = false;
    return true;
}

bool frmMain::TryDefaultButton(QObject* watched, int keyCode, int shift)
{
    if (keyCode != Keys::Return || shift != Keys::NoModifier)
        return false;
    // Enter presses the focused button, else the default button if there is one.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        button->click();
        return true;
    }
    if (!cmdSend->isDefault())
        return false;
    cmdSend->click();
    return true;
}

void frmMain::SetSendHotkeyOption(int option)
{
    if (option < 0 || option > 3)
        option = 0;
    cmdSendHotkeyOption->setProperty(TagProperty, QString::number(option));
    cmdSendHotkeyOption->setText(SendHotkeyCaption(option));
    cmdSendHotkeyOption->setAccessibleName(tr("Send key: ") + SendHotkeyCaption(option));
    cmdSendHotkeyOption->setToolTip(
        tr(" %1 sends the message; click to choose another key ").arg(SendHotkeyCaption(option)));
    cmdSend->setDefault(option == 1);
}

int frmMain::GetSendHotkeyOption() const
{
    bool ok = false;
    const int option = cmdSendHotkeyOption->property(TagProperty).toString().toInt(&ok);
    return ok ? option : 0;
}

QString frmMain::SendHotkeyCaption(int option)
{
    switch (option) {
    case 0:
        return tr("Ctrl+Enter");
    case 1:
        return tr("Enter");
    case 2:
        return QStringLiteral("F5");
    case 3:
        return QStringLiteral("F12");
    default:
        return QStringLiteral("?");
    }
}

bool frmMain::TrySendHotkey(int keyCode, int shift)
{
    const int option = GetSendHotkeyOption();
    if ((option == 2 && keyCode == Keys::F5 && shift == Keys::NoModifier) ||
        (option == 3 && keyCode == Keys::F12 && shift == Keys::NoModifier)) {
        PressSend();
        return true;
    }
    return false;
}

void frmMain::PressSend()
{
    components().uiServices().pressButton(cmdSend);
}

void frmMain::cmdSendHotkeyOption_Click()
{
    int option = GetSendHotkeyOption() + 1;
    if (option >= 4)
        option = 0;
    SetSendHotkeyOption(option);
    MessageChanged();
}

void frmMain::cmdToHistory_Click()
{
    PickHistory(*ToHistory, txtTo);
}

void frmMain::cmdSubjectHistory_Click()
{
    PickHistory(*SubjectHistory, txtSubject);
}

void frmMain::PickHistory(HistoryList& history, QLineEdit* box)
{
    {
        const QScopedValueRollback picking(m_picking, true);
        history.pick(box);
    }
    if (std::exchange(m_closeAfterPick, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void frmMain::cmdServerSettings_Click()
{
    TakeKeyringPassword();
    // A fresh dialog for each opening, filled from the settings in memory.
    frmSettings dialog;
    dialog.KeepInKeyring = [this](const PasswordAccount& account, const QString& password) {
        return m_password->keep(account, password);
    };
    dialog.ListDesktopAccounts = [] { return components().createDesktopAccounts()->mailAccounts(); };
    // Saved at once, so that an end without a close keeps the new settings.
    if (dialog.exec() == QDialog::Accepted)
        SaveSettings();
}

void frmMain::cmdOpenDataPath_Click()
{
    if (!Shell::openFolder(modMain::DataFolder))
        MessageBox::show(this,
                         modMain::DataFolder + QStringLiteral("\r\n\r\n") + tr("Can't open data folder."),
                         MessageBox::Critical);
}

void frmMain::cmdAttachments_Click()
{
    {
        frmAttachments dialog(Attachments, this);
        dialog.exec();
    }
    ShowAttachmentCount();
}

void frmMain::ShowAttachmentCount()
{
    cmdAttachments->setText(QStringLiteral("A! [%1]").arg(Attachments.size()));
    cmdAttachments->setAccessibleName(tr("Attachments: %1").arg(Attachments.size()));
    MessageChanged();
}

void frmMain::AttachFiles(const QStringList& files)
{
    Attachments.append(AttachmentFiles::newFiles(Attachments, files));
    ShowAttachmentCount();
}

void frmMain::LoadSettings()
{
    m_settings->load(*components().createSettingsStore());
    // An empty key: the keyring may hold the password. The window comes first.
    if (MailSettings::Password.isEmpty())
        QTimer::singleShot(
            0, this, [this, account = PasswordAccount{MailSettings::SMTPServer, MailSettings::UserName}] {
                m_password->startReading(account);
            });
}

void frmMain::SaveSettings()
{
    m_settings->save(*components().createSettingsStore(),
                     [this](const QString& plain, bool changedHere, const QVariant& stored) {
                         return m_password->storedForm({MailSettings::SMTPServer, MailSettings::UserName},
                                                       plain, changedHere, stored);
                     });
}

bool frmMain::TakeKeyringPassword()
{
    const PasswordStore::Lookup lookup = m_password->finishReading();
    if (lookup.status == PasswordStore::NoAnswer)
        return false;
    if (lookup.status == PasswordStore::Found && MailSettings::Password.isEmpty()) {
        MailSettings::Password = lookup.password;
        m_settings->takeAsLoaded(lookup.password);
    }
    return true;
}

void frmMain::cmdSend_Click()
{
    if (std::exchange(m_sendRunning, true))
        return;
    EnableControls(false);
    SendMail();
    EnableControls(true);
    m_sendRunning = false;
}

void frmMain::EnableControls(bool Enabled)
{
    if (!Enabled)
        m_focusBeforeLock = focusWidget();
    QWidget* const controls[] = {
        txtMessage,          txtTo,     txtSubject, cmdSend,      cmdOpenDataPath,   cmdServerSettings,
        cmdSendHotkeyOption, lblTag[0], lblTag[1],  cmdToHistory, cmdSubjectHistory, cmdAttachments};
    for (QWidget* control : controls)
        control->setEnabled(Enabled);

    ucaSending->move((width() - ucaSending->width()) / 2, (height() - ucaSending->height()) / 2);
    ucaSending->setVisible(!Enabled);
    ucaSending->raise();
    ucaSending->SetEnabled(!Enabled);

    if (!Enabled) {
        // Let the locked window paint before the send blocks.
        QCoreApplication::processEvents();
        // This window's pointer only: the prompt and the boxes a send shows wait for the user.
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
        if (m_focusBeforeLock)
            m_focusBeforeLock->setFocus();
    }
}

void frmMain::SendMail()
{
    if (!ReadyToSend())
        return;
    // A desktop account's password or token is the desktop's, asked for at the send.
    const bool desktopAccount = !MailSettings::DesktopAccount.isEmpty();
    DesktopAccountSignIn::Outcome signIn{MailSettings::Password, QString(), QString()};
    if (desktopAccount) {
        signIn =
            DesktopAccountSignIn::fetch(*components().createDesktopAccounts(), MailSettings::DesktopAccount);
        if (!signIn.failure.isEmpty()) {
            MessageBox::show(this, signIn.failure, MessageBox::Critical);
            return;
        }
    }

    PendingError pending;
    pending.tolerate([this] { ToHistory->add(txtTo->text()); });
    pending.tolerate([this] { SubjectHistory->add(txtSubject->text()); });

    Sending = true;
    const std::unique_ptr<MailMessage> message = ComposeMessage(pending, signIn.password, signIn.accessToken);
    // A message that could not be put together as the user wrote it (a
    // rejected address or attachment) is not sent at all: sending it short
    // and then reporting a failure would invite a second, duplicate send.
    if (!pending.isPending()) {
        const auto sent = qScopeGuard([this] { m_sendingMessage = nullptr; });
        pending.tolerate([this, &message] {
            m_sendingMessage = message.get();
            message->send();
        });
    }
    Sending = false;

    if (pending.isPending()) {
        // Kept with the draft: a later start must not invite a duplicate unawares.
        if (message && message->mayHaveBeenDelivered())
            m_mayHaveBeenDelivered = true;
        ReportSendFailure(pending.error(), desktopAccount);
        return;
    }

    // The server has it: from here on nothing may offer it again as unsent.
    m_recovery->sent();
    const QDateTime sendTime = QDateTime::currentDateTime();
    MessageSource source;
    if (pending.tolerate([&] { source = message->source(); }))
        SaveLocalCopy(sendTime, source);
    ksUnloadForm(this);
}

bool frmMain::ReadyToSend()
{
    if (!TakeKeyringPassword()) {
        MessageBox::show(
            this,
            tr("The desktop's keyring didn't answer in time, so the password is unknown for this "
               "send. Please try again."),
            MessageBox::Critical);
        return false;
    }
    if (MailSettings::MailFrom.isEmpty() || MailSettings::UserName.isEmpty() ||
        (MailSettings::Password.isEmpty() && MailSettings::DesktopAccount.isEmpty()) ||
        MailSettings::SMTPServer.isEmpty() || MailSettings::SMTPServerPort == 0) {
        MessageBox::show(this, tr("Please configure server first."), MessageBox::Critical);
        return false;
    }
    if (txtTo->text().isEmpty()) {
        MessageBox::show(this, tr("The nature don't like emptiness."), MessageBox::Critical);
        return false;
    }
    if (ksTrimEx(txtSubject->text()).isEmpty()) {
        frmSubject prompt(this);
        prompt.exec();
        if (!prompt.Ok)
            return false;
        txtSubject->setText(prompt.txtSubject->text());
    }
    return true;
}

std::unique_ptr<MailMessage> frmMain::ComposeMessage(PendingError& pending, const QString& password,
                                                     const QString& accessToken)
{
    std::unique_ptr<MailMessage> message;
    // A value the component refuses does not keep the others from it; the last refusal is told.
    const auto step = [&](const auto& setValue) {
        pending.tolerate([&] {
            if (!message)
                message = components().createMailMessage();
            setValue(*message);
        });
    };
    step([](MailMessage& m) { m.setFrom(MailSettings::MailFrom); });
    step([this](MailMessage& m) { m.setTo(txtTo->text()); });
    step([this](MailMessage& m) { m.setSubject(txtSubject->text()); });
    step([](MailMessage& m) { m.setUserName(MailSettings::UserName); });
    step([&password](MailMessage& m) { m.setPassword(password); });
    step([&accessToken](MailMessage& m) { m.setAccessToken(accessToken); });
    step([this](MailMessage& m) { m.setBody(txtMessage->toPlainText()); });
    step([](MailMessage& m) { m.setServer(MailSettings::SMTPServer); });
    step([](MailMessage& m) { m.setPort(MailSettings::SMTPServerPort); });
    step([](MailMessage& m) { m.setUseSSL(MailSettings::UseSSL); });
    step([](MailMessage& m) {
        const ApplicationIdentity& identity = ApplicationIdentity::current();
        m.setMailer(identity.title + QLatin1Char(' ') +
                    ksFormatVersion(identity.major, identity.minor, identity.revision));
    });
    for (const QString& path : std::as_const(Attachments))
        step([&path](MailMessage& m) { m.addAttachment(path); });
    return message;
}

void frmMain::ReportSendFailure(const RuntimeError& failure, bool desktopAccount)
{
    components().errorReporter().reportError(desktopAccount ? DesktopAccountSignIn::explained(failure)
                                                            : failure,
                                             MessageBox::Critical, tr("Can't send mail."));
}

void frmMain::SaveLocalCopy(const QDateTime& sendTime, const MessageSource& text)
{
    PendingError pending;
    QString fullPath;
    pending.tolerate([&] {
        const QString name =
            (MailSettings::TempFilePrefix ? QStringLiteral("~$") : QString()) + QStringLiteral("Mail ") +
            QLocale::c().toString(sendTime, QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".EML");
        fullPath = ksBuildFileName(modMain::DataFolder, name);
    });
    for (;;) {
        // Each attempt is judged on its own: an earlier failure must not
        // count against a write that succeeds on retry.
        pending.clear();
        // A copy never replaces another: where the name is taken (a second
        // send in the same second), the writer takes the next free one, and
        // says which name it wrote or last tried.
        QString triedPath = fullPath;
        pending.tolerate([&] { components().textFileWriter().writeTextFile(triedPath, text); });
        if (!pending.isPending())
            return;
        const int answer = components().errorReporter().reportError(
            pending.error(), MessageBox::Critical | MessageBox::RetryCancel,
            triedPath + QStringLiteral("\r\n\r\n") +
                tr("Can't write file. Local copy of this message was not saved."));
        if (answer != MessageBox::AnswerRetry)
            return;
    }
}
