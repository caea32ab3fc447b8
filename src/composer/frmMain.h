#pragma once

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class AccountPassword;
class HistoryList;
class MailMessage;
class MessageRecovery;
class MessageSource;
class PendingError;
class RuntimeError;
struct Draft;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StoredSettings;
class ucAnimation;

// The composer: recipient, subject, body and the row of buttons. Loading it
// reads the settings and histories; unloading it writes them back; a
// successful send closes it.
class frmMain : public QWidget
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The attachments of the next message, full paths in list order; the
    // attachment dialog puts a new list in its place.
    QStringList Attachments;

    // Starts the message a mail link asked for; its recipients replace the
    // ones loaded from the last run.
    void StartMessage(const QString& recipients, const QString& subject, const QString& body);
    // Brings back the message a run that ended without a normal close left.
    void RestoreDraft();
    // Adds the files the list does not hold yet, as the attachment dialog would.
    void AttachFiles(const QStringList& files);
    // The system ends the program (a logout, a shutdown, a termination
    // signal): open dialogs are cancelled, a send in progress is stopped (no
    // stalled server may hold up a logout), then the window closes as it
    // normally does but keeps the message for the next start.
    void UnloadBySystem();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsBusy() const { return Sending || m_sendRunning; }

private:
    // In frmMainControls.cpp: the controls, their places and what a screen reader says of them.
    void CreateControls();
    void DescribeControls();
    void Form_Load();
    bool Form_QueryUnload();
    void Form_Unload();
    void Form_Paint();
    bool Form_KeyDown(int keyCode, int shift);
    // txtTo and txtSubject select their text when they get the focus, a click's included.
    void ControlFocused(QObject* control, Qt::FocusReason reason);
    void ControlClicked(QObject* control);
    bool KeyDown(QObject* watched, QKeyEvent* key);
    void txtTo_GotFocus();
    void txtSubject_GotFocus();
    void txtMessage_KeyDown(int keyCode, int shift);
    bool txtMessage_KeyPress();
    void cmdSend_Click();
    void cmdSendHotkeyOption_Click();
    void cmdToHistory_Click();
    void cmdSubjectHistory_Click();
    // While the list is shown its history must stay: a close waits for it to go.
    void PickHistory(HistoryList& history, QLineEdit* box);
    void cmdServerSettings_Click();
    void cmdOpenDataPath_Click();
    void cmdAttachments_Click();

    void ShowAttachmentCount();

    void LoadSettings();
    void SaveSettings();
    // Takes the password the keyring holds for the account; false when the keyring didn't answer.
    bool TakeKeyringPassword();
    // What an end of the window saves: the settings, then the two histories.
    std::vector<std::function<void()>> SaveSteps();
    // Saves what a failure must not lose; each part on its own.
    void RescueUserData();
    // A part of the window changed: the draft follows the message.
    void MessageChanged();
    Draft CurrentMessage() const;
    // Puts a kept message into the window; gives the attachments left out.
    QStringList ShowMessage(const Draft& message);
    void TryUnloadBySystem();

    void SetSendHotkeyOption(int option);
    int GetSendHotkeyOption() const;
    static QString SendHotkeyCaption(int option);
    bool TrySendHotkey(int keyCode, int shift);
    void PressSend();
    bool TryDefaultButton(QObject* watched, int keyCode, int shift);

    void EnableControls(bool Enabled);
    void SendMail();
    // The settings, the recipient and the subject are there (the prompt may ask for the subject).
    bool ReadyToSend();
    // The message as the window and the settings have it; null when not even that could be made.
    std::unique_ptr<MailMessage> ComposeMessage(PendingError& pending, const QString& password,
                                                const QString& accessToken);
    void ReportSendFailure(const RuntimeError& failure, bool desktopAccount);
    void SaveLocalCopy(const QDateTime& sendTime, const MessageSource& text);

    // Where cmdSendHotkeyOption keeps the active option, as text.
    static constexpr const char* TagProperty = "tag";

    QLabel* lblTag[2] = {};
    QLineEdit* txtTo = nullptr;
    QPushButton* cmdToHistory = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPushButton* cmdSubjectHistory = nullptr;
    QPlainTextEdit* txtMessage = nullptr;
    QPushButton* cmdSendHotkeyOption = nullptr;
    QPushButton* cmdServerSettings = nullptr;
    QPushButton* cmdOpenDataPath = nullptr;
    QPushButton* cmdAttachments = nullptr;
    QPushButton* cmdSend = nullptr;
    ucAnimation* ucaSending = nullptr;
    QFrame* shpBack = nullptr;

    // The recipient, the hot-key option and MailSettings, as the store keeps them.
    std::unique_ptr<StoredSettings> m_settings;

    MessageRecovery* m_recovery = nullptr;
    // Set when the system ends the program: the message is kept for the next start.
    bool m_keepDraft = false;
    // The message whose send() runs, for the system's end to stop it.
    MailMessage* m_sendingMessage = nullptr;
    // A failed send of this window may have reached the recipients all the same.
    bool m_mayHaveBeenDelivered = false;

    std::unique_ptr<AccountPassword> m_password;
    std::unique_ptr<HistoryList> ToHistory;
    std::unique_ptr<HistoryList> SubjectHistory;
    bool SuppressKeyPress = false;
    bool Sending = false;
    // True from locking the window to unlocking it, around the whole send.
    bool m_sendRunning = false;
    bool m_loaded = false;
    bool m_picking = false;
    bool m_closeAfterPick = false;
    QPointer<QWidget> m_focusBeforeLock;
};
