#pragma once

#include "ServerLookup.h"
#include "platform/interfaces/DesktopAccounts.h"

#include <QDialog>
#include <functional>

struct PasswordAccount;

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal server settings dialog. It edits MailSettings in memory only and
// writes them back on a valid OK.
class frmSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmSettings(QWidget* parent = nullptr);

    QGroupBox* fraMails;
    QGroupBox* fraServerSettings;
    QGroupBox* fraMisc;
    QLabel* lblTag[5];
    QLineEdit* txtMailFrom;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QLineEdit* txtSMTPServer;
    QLineEdit* txtSMTPServerPort;
    QCheckBox* chkUseSSL;
    QCheckBox* chkTempFilePrefix;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    // What a lookup from the sender address found; hidden until one did.
    QLabel* lblFound;

    // Puts a password the settings file can't hold into the desktop's
    // keyring; false when none takes it. Unset: the file is the only place.
    std::function<bool(const PasswordAccount& account, const QString& password)> KeepInKeyring;
    // The desktop's mail accounts that send; called off the GUI thread. Unset: none are offered.
    std::function<QList<DesktopMailAccount>()> ListDesktopAccounts;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();
    void chkUseSSL_Click();
    void txtMailFrom_GotFocus();
    void txtMailFrom_LostFocus();
    void txtUserName_GotFocus();
    void txtPassword_GotFocus();
    void txtSMTPServer_GotFocus();
    void txtSMTPServerPort_GotFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void CreateControls();
    void DescribeControls();
    // The port text as a usable port, or 0 when it is not one.
    static int ParsePort(const QString& text);
    // Asks for the sender's submission settings when the server box is empty.
    void LookUpServer();
    void ServerLookup_Found(const ServerLookup::Result& result);
    static QString DescribeFound(const ServerLookup::Result& result);
    // Asks for the desktop's accounts in the background; the answer fills the boxes for the sender's.
    void LookUpDesktopAccount();
    void DesktopAccounts_Found(const QString& address, const QList<DesktopMailAccount>& accounts);
    // The user typed a password or another server: the desktop's account no longer signs in.
    void DropDesktopAccount();

    bool m_loading = false;
    // A text box that got the focus by a mouse press, whose release would
    // otherwise drop the selection the focus handler made.
    QLineEdit* m_clickFocused = nullptr;
    ServerLookup* m_serverLookup = nullptr;
    // The port and SSL boxes as the user left them: a lookup fills them only untouched.
    bool m_portTouched = false;
    // The desktop's account that signs in, as Ok will keep it; empty: the password does.
    QString m_desktopAccount;
    bool m_desktopAsked = false;
};
