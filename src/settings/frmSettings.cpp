/*
 * Runs the modal mail settings dialog: it copies MailSettings into its boxes and proposes a server
 * from the sender address, through ServerLookup and through the desktop's online accounts. On Ok
 * it checks the port and the password, then writes every box back to MailSettings. Both proposals
 * only fill boxes the user left empty or untouched, and each answer is checked against the address
 * still in the box. m_loading is raised around changes made by the code so that the SSL box's
 * toggled handler doesn't prompt. An event filter on the five text boxes drives the focus
 * handlers, including the lookups run on leaving the sender box.
 */
#include "frmSettings.h"

#include "MailSettings.h"
#include "modPasswordCryptor.h"
#include "platform/core/Support.h"
#include "platform/interfaces/PasswordStore.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBox.h"
#include "widgets/TextDirection.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QThreadPool>
#include <type_traits>

#include <iterator>
#include <utility>

namespace
{

constexpr int MinimumPort = 1;
constexpr int MaximumPort = 65535;
constexpr int StandardPort = 25;
constexpr int StandardSSLPort = 465;

// Builds the control from the given arguments followed by the parent, as in QLabel(text, parent),
// names it, gives it the window font and places it in Layout::place's units; only labels and check
// boxes are fitted to their caption.
template <typename Control, typename... Args>
Control* makeControl(QWidget* parent, const char* name, int left, int top, int width, int height,
                     Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QLatin1String(name));
    control->setFont(Layout::windowFont());
    Layout::place(control, left, top, width, height);
    if constexpr (std::is_same_v<Control, QLabel> || std::is_same_v<Control, QCheckBox>)
        Layout::fitCaption(control);
    return control;
}

// The first character of the text that the stored password form cannot carry.
// The place, counted in characters from 1, of the first character the
// file's form can't hold; 0 when it holds them all. The place, not the
// character: a message box must not show what the password box hides.
int firstUnstorablePlace(const QString& text)
{
    // Counts places, not UTF-16 units: a surrogate pair is one place, so for a pair followed by a
    // character the form can't hold the result is 2, not 3.
    int place = 1;
    for (qsizetype i = 0; i < text.size(); ++place) {
        // A high surrogate at the very end, with nothing after it, is checked alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!modPasswordCryptor::IsStorable(text.mid(i, length)))
            return place;
        i += length;
    }
    return 0;
}

} // namespace

// Fixed size, with a title bar and close button; CreateControls must run before Form_Load, which
// fills the boxes it makes.
frmSettings::frmSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(tr("Settings"));
    setModal(true);
    setFont(Layout::windowFont());
    Layout::fixClientSize(this, 6015, 4575);
    CreateControls();
    Form_Load();
}

void frmSettings::CreateControls()
{
    // Created in tab order, which is also the focus chain.
    fraMails = makeControl<QGroupBox>(this, "fraMails", 120, 60, 5775, 795, tr(" Mails "));
    lblTag[0] = makeControl<QLabel>(fraMails, "lblTag0", 180, 340, 780, 210, tr("Mail from:"));
    txtMailFrom = makeControl<QLineEdit>(fraMails, "txtMailFrom", 1260, 300, 4335, 315);

    fraServerSettings =
        makeControl<QGroupBox>(this, "fraServerSettings", 120, 960, 5775, 2055, tr(" Server settings "));
    lblTag[1] = makeControl<QLabel>(fraServerSettings, "lblTag1", 180, 345, 930, 210, tr("User name:"));
    txtUserName = makeControl<QLineEdit>(fraServerSettings, "txtUserName", 1860, 300, 3735, 315);
    lblTag[2] = makeControl<QLabel>(fraServerSettings, "lblTag2", 180, 765, 825, 210, tr("Password:"));
    txtPassword = makeControl<QLineEdit>(fraServerSettings, "txtPassword", 1860, 720, 3735, 315);
    lblTag[3] = makeControl<QLabel>(fraServerSettings, "lblTag3", 180, 1185, 1080, 210, tr("SMTP server:"));
    txtSMTPServer = makeControl<QLineEdit>(fraServerSettings, "txtSMTPServer", 1860, 1140, 3735, 315);
    lblTag[4] =
        makeControl<QLabel>(fraServerSettings, "lblTag4", 180, 1605, 1485, 210, tr("SMTP server port:"));
    txtSMTPServerPort = makeControl<QLineEdit>(fraServerSettings, "txtSMTPServerPort", 1860, 1560, 2535, 315);
    chkUseSSL = makeControl<QCheckBox>(fraServerSettings, "chkUseSSL", 4560, 1580, 1035, 255, tr("Use SSL"));

    fraMisc = makeControl<QGroupBox>(this, "fraMisc", 120, 3120, 5775, 735, tr(" Misc "));
    chkTempFilePrefix = makeControl<QCheckBox>(fraMisc, "chkTempFilePrefix", 180, 300, 2715, 255,
                                               tr("Use \"~$\" prefix for EML files"));

    cmdOk = makeControl<QPushButton>(this, "cmdOk", 3000, 4020, 1395, 435, tr("Ok"));
    cmdCancel = makeControl<QPushButton>(this, "cmdCancel", 4500, 4020, 1395, 435, tr("Cancel"));
    cmdOk->setToolTip(tr(" Keep these settings "));
    cmdCancel->setToolTip(tr(" Leave the settings as they were "));
    cmdOk->setDefault(true);
    // Beside the buttons, where the dialog has room; off the tab chain.
    lblFound = makeControl<QLabel>(this, "lblFound", 120, 3900, 2790, 660);
    lblFound->setWordWrap(true);
    lblFound->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblFound->setTextFormat(Qt::PlainText);
    lblFound->hide();

    txtPassword->setEchoMode(QLineEdit::Password);
    // One asterisk per character, whatever the style's own mask character.
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    DescribeControls();
    TextDirection::followText(this);

    // setTabOrder links each neighbouring pair, so the chain runs from the sender box to Cancel in
    // this order.
    QWidget* const chain[] = {txtMailFrom, txtUserName,       txtPassword, txtSMTPServer, txtSMTPServerPort,
                              chkUseSSL,   chkTempFilePrefix, cmdOk,       cmdCancel};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // eventFilter routes the focus and click events of these boxes to the handlers below.
    for (QLineEdit* box : {txtMailFrom, txtUserName, txtPassword, txtSMTPServer, txtSMTPServerPort})
        box->installEventFilter(this);

    connect(cmdOk, &QPushButton::clicked, this, &frmSettings::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSettings::cmdCancel_Click);
    // toggled also fires on setChecked, which is why chkUseSSL_Click checks m_loading.
    connect(chkUseSSL, &QCheckBox::toggled, this, &frmSettings::chkUseSSL_Click);

    m_serverLookup = new ServerLookup(this);
    connect(m_serverLookup, &ServerLookup::found, this, &frmSettings::ServerLookup_Found);
    // textEdited comes only from the user's typing, not from setText, so boxes that Form_Load or a
    // lookup fills keep the desktop account.
    connect(txtPassword, &QLineEdit::textEdited, this, &frmSettings::DropDesktopAccount);
    connect(txtSMTPServer, &QLineEdit::textEdited, this, &frmSettings::DropDesktopAccount);
    // A late answer fills nothing once the dialog closed.
    connect(this, &QDialog::finished, m_serverLookup, &ServerLookup::cancel);
    // Both signals come only from the user, so port and SSL changes made by the code leave
    // m_portTouched false and a later lookup may still set the port.
    connect(txtSMTPServerPort, &QLineEdit::textEdited, this, [this] { m_portTouched = true; });
    connect(chkUseSSL, &QCheckBox::clicked, this, [this] { m_portTouched = true; });
}

void frmSettings::DescribeControls()
{
    // Without these a screen reader names every box after its frame (" Server settings ").
    QLineEdit* const boxes[] = {txtMailFrom, txtUserName, txtPassword, txtSMTPServer, txtSMTPServerPort};
    // lblTag's indices follow the order of boxes, so lblTag[i] labels boxes[i] and its shortcut
    // focuses that box.
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        lblTag[i]->setBuddy(boxes[i]);
    Accessibility::describe(fraMails, tr("Mails"), tr("The sender of the messages"));
    Accessibility::describe(fraServerSettings, tr("Server settings"), tr("The SMTP account and server"));
    Accessibility::describe(fraMisc, tr("Misc"), tr("Other options"));
    Accessibility::describe(txtMailFrom, tr("Mail from"), tr("The sender address of the messages"));
    Accessibility::describe(txtUserName, tr("User name"), tr("User name of the SMTP account"));
    Accessibility::describe(txtPassword, tr("Password"), tr("Password of the SMTP account"));
    Accessibility::describe(txtSMTPServer, tr("SMTP server"), tr("Name or address of the SMTP server"));
    Accessibility::describe(txtSMTPServerPort, tr("SMTP server port"),
                            tr("Port of the SMTP server, 1 to 65535"));
    Accessibility::describe(chkUseSSL, chkUseSSL->text(),
                            tr("Implicit TLS on port 465, STARTTLS on any other port"));
    Accessibility::describe(chkTempFilePrefix, chkTempFilePrefix->text(),
                            tr("Starts the names of the local message copies with ~$"));
    Accessibility::describe(cmdOk, cmdOk->text(), tr("Keeps the settings and closes"));
    Accessibility::describe(cmdCancel, cmdCancel->text(), tr("Closes without changing the settings"));
    // Named after what it says once it says something.
    Accessibility::describe(lblFound, tr("Settings found"), tr("What was found from the sender address"));
}

void frmSettings::Form_Load()
{
    ksCenterFormEx(this);
    Layout::removeWindowIcon(this);

    // Raised so that setChecked on the SSL box doesn't prompt about the port; setText also leaves
    // every box unmodified, which DesktopAccounts_Found relies on.
    m_loading = true;
    txtMailFrom->setText(MailSettings::MailFrom);
    txtUserName->setText(MailSettings::UserName);
    txtPassword->setText(MailSettings::Password);
    txtSMTPServer->setText(MailSettings::SMTPServer);
    txtSMTPServerPort->setText(QString::number(MailSettings::SMTPServerPort));
    chkUseSSL->setChecked(MailSettings::UseSSL);
    chkTempFilePrefix->setChecked(MailSettings::TempFilePrefix);
    m_desktopAccount = MailSettings::DesktopAccount;
    m_loading = false;

    txtMailFrom->setFocus(Qt::OtherFocusReason);
    // Proposes a server at once when the stored server is empty and the stored sender address has
    // a domain.
    LookUpServer();
}

void frmSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Not at load: the owner says how to reach the desktop only once the dialog is built.
    if (!m_desktopAsked && !event->spontaneous()) {
        m_desktopAsked = true;
        LookUpDesktopAccount();
    }
}

int frmSettings::ParsePort(const QString& text)
{
    // Decimal digits with an optional sign and blanks around them; nothing looser.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    // Example: " 587 " gives 587, while "0", "70000", "5x" and digit runs too long for int all
    // give 0, which callers read as invalid because it is below MinimumPort.
    const QString trimmed = ksTrimEx(text);
    if (!number.match(trimmed).hasMatch())
        return 0;
    bool converted = false;
    const int port = trimmed.toInt(&converted);
    if (!converted || port < MinimumPort || port > MaximumPort)
        return 0;
    return port;
}

void frmSettings::cmdOk_Click()
{
    // The port is checked first, then the password; nothing reaches MailSettings until both pass.
    const int port = ParsePort(txtSMTPServerPort->text());
    if (port == 0) {
        MessageBox::show(this, tr("Invalid SMTP server port value."), MessageBox::Critical);
        txtSMTPServerPort->setFocus(Qt::OtherFocusReason);
        ksHighlightText(txtSMTPServerPort);
        return;
    }

    // The file's form holds one Windows-1251 byte per character; a password
    // beyond it must go into the keyring now, or be refused rather than fail
    // when the settings are saved.
    const int unstorable = firstUnstorablePlace(txtPassword->text());
    // A password the form can hold passes without the keyring; one it can't passes only when
    // KeepInKeyring is set and returns true for this server and user name.
    if (unstorable > 0 && !(KeepInKeyring && KeepInKeyring({txtSMTPServer->text(), txtUserName->text()},
                                                           txtPassword->text()))) {
        QString refusal =
            QStringLiteral("The password can't be stored: its character number %1 is not in the "
                           "Windows-1251 code page, which holds Latin letters without accents, Cyrillic "
                           "letters, digits and common signs.")
                .arg(unstorable);
        if (KeepInKeyring)
            refusal +=
                QStringLiteral("\r\n\r\n") +
                tr("The desktop's keyring (GNOME Keyring, KWallet, KeePassXC) would keep any password, "
                   "but none took it: none is running, or it stayed locked.");
        MessageBox::show(this, refusal, MessageBox::Critical);
        txtPassword->setFocus(Qt::OtherFocusReason);
        ksHighlightText(txtPassword);
        return;
    }

    // Every box is copied, the desktop account id from m_desktopAccount too, and only then is the
    // dialog accepted.
    MailSettings::SMTPServerPort = port;
    MailSettings::MailFrom = txtMailFrom->text();
    MailSettings::UserName = txtUserName->text();
    MailSettings::Password = txtPassword->text();
    MailSettings::SMTPServer = txtSMTPServer->text();
    MailSettings::UseSSL = chkUseSSL->isChecked();
    MailSettings::TempFilePrefix = chkTempFilePrefix->isChecked();
    MailSettings::DesktopAccount = m_desktopAccount;
    accept();
}

void frmSettings::cmdCancel_Click()
{
    reject();
}

void frmSettings::chkUseSSL_Click()
{
    if (m_loading)
        return;
    // Example: ticking SSL with 25 in the port box asks to set 465, and unticking it with 465 asks
    // for 25; a port that already matches asks nothing.
    const QString standardPort = QString::number(chkUseSSL->isChecked() ? StandardSSLPort : StandardPort);
    if (ksTrimEx(txtSMTPServerPort->text()) == standardPort)
        return;
    const int answer = MessageBox::show(this, tr("Set port to standard value %1.").arg(standardPort),
                                        MessageBox::OkCancel | MessageBox::Question);
    if (answer == MessageBox::AnswerOk)
        txtSMTPServerPort->setText(standardPort);
}

void frmSettings::txtMailFrom_GotFocus()
{
    ksHighlightText(txtMailFrom);
}

void frmSettings::txtMailFrom_LostFocus()
{
    LookUpServer();
    LookUpDesktopAccount();
}

void frmSettings::LookUpDesktopAccount()
{
    const QString address = txtMailFrom->text().trimmed();
    if (!ListDesktopAccounts || ServerLookup::domainOf(address).isEmpty())
        return;
    // The answer comes back through the event loop; a closed dialog no longer takes it. On
    // the application's pool, which the application waits for as it ends: a D-Bus call left
    // running would meet the bus being torn down.
    QThreadPool::globalInstance()->start(
        [list = ListDesktopAccounts, dialog = QPointer<frmSettings>(this), address] {
            const QList<DesktopMailAccount> accounts = list();
            // Invoked with qApp as context from another thread, so the call is queued and
            // DesktopAccounts_Found runs on the GUI thread.
            QMetaObject::invokeMethod(qApp, [dialog, address, accounts] {
                if (dialog)
                    dialog->DesktopAccounts_Found(address, accounts);
            });
        });
}

void frmSettings::DesktopAccounts_Found(const QString& address, const QList<DesktopMailAccount>& accounts)
{
    // A typed password keeps the user's own login.
    if (!isVisible() || txtMailFrom->text().trimmed() != address || !txtPassword->text().isEmpty())
        return;
    const QString server = ksTrimEx(txtSMTPServer->text());
    // Only the first account whose address matches, ignoring case, is considered: every path after
    // a match returns.
    for (const DesktopMailAccount& account : accounts) {
        if (account.emailAddress.compare(address, Qt::CaseInsensitive) != 0)
            continue;
        // A server the user typed or had stored stays theirs; only an empty
        // box, or what a lookup put there, takes the account's.
        const bool usersServer = !server.isEmpty() &&
                                 (txtSMTPServer->isModified() || server == MailSettings::SMTPServer) &&
                                 server.compare(account.smtpServer, Qt::CaseInsensitive) != 0;
        // isModified is set only by typing and cleared by setText, so a server a lookup filled in
        // counts as the user's only when it equals the stored one.
        if (usersServer)
            return;
        // Keeps the SSL prompt quiet while the account's values are set.
        m_loading = true;
        txtSMTPServer->setText(account.smtpServer);
        // SSL is ticked for STARTTLS too, since the send secures any port but 465 with STARTTLS.
        const bool secured = account.smtpUseSsl || account.smtpUseStartTls;
        // Example: a port of 0 with SSL gives 465, with STARTTLS only 587, and with neither 25; a
        // port the account names is used as it is.
        const int port = account.smtpPort != 0     ? account.smtpPort
                         : account.smtpUseSsl      ? StandardSSLPort
                         : account.smtpUseStartTls ? 587
                                                   : StandardPort;
        txtSMTPServerPort->setText(QString::number(port));
        chkUseSSL->setChecked(secured);
        txtUserName->setText(account.smtpUserName);
        m_loading = false;
        // Kept until the user types a password or a server (DropDesktopAccount), and saved by
        // cmdOk_Click.
        m_desktopAccount = account.id;
        lblFound->setText(tr("%1 signs in through the desktop's online account (%2): no password is needed "
                             "here. Typing a password or another server undoes this.")
                              .arg(address, account.providerName));
        lblFound->setAccessibleName(lblFound->text());
        lblFound->show();
        return;
    }
}

void frmSettings::DropDesktopAccount()
{
    // Runs on every user edit of the password or server box; after the first, the id is already
    // empty and it returns at once.
    if (m_desktopAccount.isEmpty())
        return;
    m_desktopAccount.clear();
    lblFound->hide();
}

void frmSettings::LookUpServer()
{
    // A typed or stored server is never replaced, and an address without a domain asks nothing;
    // start drops any lookup still running, so only the latest address can answer.
    if (!ksTrimEx(txtSMTPServer->text()).isEmpty() || ServerLookup::domainOf(txtMailFrom->text()).isEmpty())
        return;
    lblFound->hide();
    m_serverLookup->start(txtMailFrom->text());
}

void frmSettings::ServerLookup_Found(const ServerLookup::Result& result)
{
    // The answer is unchecked data: it only fills boxes the user left empty
    // and sees before pressing Ok, for the address still in the box.
    if (!isVisible() || !ksTrimEx(txtSMTPServer->text()).isEmpty() ||
        txtMailFrom->text().trimmed() != result.address)
        return;
    txtSMTPServer->setText(result.settings.host);
    // A port other than the standard one was chosen by the user, in this
    // dialog or before; the SSL box goes with it.
    const QString port = ksTrimEx(txtSMTPServerPort->text());
    // Example: with an untouched port box holding 25 and a result on 587, the box becomes 587 and
    // SSL is ticked; a port of 2525, or any port typed this session, stays, and so does the SSL
    // box.
    if (!m_portTouched && (port.isEmpty() || port == QString::number(StandardPort))) {
        m_loading = true;
        txtSMTPServerPort->setText(QString::number(result.settings.port));
        // Ticked for STARTTLS too: the send secures any port but 465 with STARTTLS.
        chkUseSSL->setChecked(true);
        m_loading = false;
    }
    // A user name already present stays; otherwise the one the result names, or the whole address
    // when it names none.
    if (txtUserName->text().isEmpty())
        txtUserName->setText(result.settings.userName.isEmpty() ? result.mailbox : result.settings.userName);
    lblFound->setText(DescribeFound(result));
    lblFound->setAccessibleName(lblFound->text());
    lblFound->show();
}

QString frmSettings::DescribeFound(const ServerLookup::Result& result)
{
    // Joins a sentence for the source with an optional second one for the provider's requirement,
    // separated by a space; a mail exchanger result for a provider needing an app password gives
    // both.
    QString found;
    switch (result.source) {
    case ServerLookup::Source::AutoconfigDocument:
        found = tr("Settings for %1 found in its autoconfig document.").arg(result.domain);
        break;
    case ServerLookup::Source::ServiceRecords:
        found = tr("Settings for %1 found in its DNS records.").arg(result.domain);
        break;
    case ServerLookup::Source::MailExchanger:
        found = tr("Settings for %1 found: its mail is handled by %2 (%3).")
                    .arg(result.domain, result.providerName, result.mailExchanger);
        break;
    case ServerLookup::Source::ProviderTable:
        found = tr("Settings for %1 from the known providers (%2).").arg(result.domain, result.providerName);
        break;
    }
    switch (result.requirement) {
    case ProviderTable::Requirement::Nothing:
        break;
    case ProviderTable::Requirement::AppPassword:
        found += QLatin1Char(' ') +
                 tr("%1 needs an app password here, not the account's password.").arg(result.providerName);
        break;
    case ProviderTable::Requirement::NoPasswordLogin:
        found +=
            QLatin1Char(' ') + tr("%1 may refuse passwords from mail programs.").arg(result.providerName);
        break;
    }
    return found;
}

void frmSettings::txtUserName_GotFocus()
{
    ksHighlightText(txtUserName);
}

void frmSettings::txtPassword_GotFocus()
{
    ksHighlightText(txtPassword);
}

void frmSettings::txtSMTPServer_GotFocus()
{
    ksHighlightText(txtSMTPServer);
}

void frmSettings::txtSMTPServerPort_GotFocus()
{
    ksHighlightText(txtSMTPServerPort);
}

bool frmSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Only the five line edits have this filter installed; anything else is passed on.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);

    // Leaving the sender box reruns both lookups for the address now typed; this is checked apart
    // from the focus chain below.
    if (event->type() == QEvent::FocusOut && box == txtMailFrom)
        txtMailFrom_LostFocus();
    if (event->type() == QEvent::FocusIn) {
        if (box == txtMailFrom)
            txtMailFrom_GotFocus();
        else if (box == txtUserName)
            txtUserName_GotFocus();
        else if (box == txtPassword)
            txtPassword_GotFocus();
        else if (box == txtSMTPServer)
            txtSMTPServer_GotFocus();
        else if (box == txtSMTPServerPort)
            txtSMTPServerPort_GotFocus();
        // Only a box given focus by the mouse is remembered, since only then does the following
        // release need the selection redone.
        m_clickFocused = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason ? box : nullptr;
    } else if (event->type() == QEvent::FocusOut && box == m_clickFocused) {
        // Focus lost before the release cancels the reselection.
        m_clickFocused = nullptr;
    } else if (event->type() == QEvent::MouseButtonRelease && box == m_clickFocused) {
        // The press that gave the focus has placed the cursor; let the box
        // finish the click, then select the whole text again.
        m_clickFocused = nullptr;
        // Called through QObject because QLineEdit::event is protected; returning true keeps the
        // release from being delivered a second time.
        static_cast<QObject*>(box)->event(event);
        box->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
