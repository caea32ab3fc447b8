// The window's controls as a form designer would keep them: their places,
// captions, order and the names a screen reader says.
#include "frmMain.h"

#include "attachments/FilePasteEdit.h"
#include "attachments/IncomingFiles.h"
#include "platform/components/MailComponent.h"
#include "platform/interfaces/HistoryList.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Layout.h"
#include "widgets/HistoryCompleter.h"
#include "widgets/SpellChecking.h"
#include "widgets/TextDirection.h"
#include "widgets/ucAnimation.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <iterator>
#include <limits>

namespace
{

QLineEdit* makeLineEdit(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Qt's default limit would cut a long pasted list or subject without a word.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

} // namespace

void frmMain::CreateControls()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Vellum"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(Layout::windowFont());
    Layout::fixClientSize(this, 5775, 4395);

    // Decoration behind the captions; created first so it stays at the back.
    shpBack = new QFrame(this);
    shpBack->setObjectName(QStringLiteral("shpBack"));
    shpBack->setAutoFillBackground(true);
    shpBack->setBackgroundRole(QPalette::AlternateBase);
    Layout::place(shpBack, -600, -720, 2235, 6135);

    lblTag[0] = new QLabel(tr("To:"), this);
    lblTag[0]->setObjectName(QStringLiteral("lblTag0"));
    Layout::place(lblTag[0], 180, 165, 285, 210);
    txtTo = makeLineEdit(this, "txtTo");
    Layout::place(txtTo, 1260, 120, 3975, 375);
    cmdToHistory = Layout::button(this, "cmdToHistory", QStringLiteral("H!"), tr(" History "));
    Layout::place(cmdToHistory, 5280, 120, 375, 375);

    lblTag[1] = new QLabel(tr("Subject:"), this);
    lblTag[1]->setObjectName(QStringLiteral("lblTag1"));
    Layout::place(lblTag[1], 180, 645, 690, 210);
    for (QLabel* label : lblTag)
        Layout::fitCaption(label);
    txtSubject = makeLineEdit(this, "txtSubject");
    Layout::place(txtSubject, 1260, 600, 3975, 375);
    cmdSubjectHistory = Layout::button(this, "cmdSubjectHistory", QStringLiteral("H!"), tr(" History "));
    Layout::place(cmdSubjectHistory, 5280, 600, 375, 375);

    // Typing offers what the histories hold; the H! buttons offer it all.
    const auto entriesOf = [](const std::unique_ptr<HistoryList>& history) {
        return [&history] { return history ? history->entries() : QStringList(); };
    };
    new HistoryCompleter(txtTo, HistoryCompleter::Mode::LastAddress, entriesOf(ToHistory));
    new HistoryCompleter(txtSubject, HistoryCompleter::Mode::WholeText, entriesOf(SubjectHistory));

    // Kept as a FilePasteEdit pointer because IncomingFiles below needs that type, while the rest
    // of the code uses txtMessage.
    auto* body = new FilePasteEdit(this);
    txtMessage = body;
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab then moves focus instead of typing a tab character, so the body takes part in the tab
    // order set below.
    txtMessage->setTabChangesFocus(true);
    Layout::place(txtMessage, 120, 1080, 5535, 2655);

    cmdSendHotkeyOption = Layout::button(this, "cmdSendHotkeyOption", tr("Ctrl+Enter"), QString());
    cmdSendHotkeyOption->setProperty(TagProperty, QStringLiteral("0"));
    Layout::place(cmdSendHotkeyOption, 120, 3840, 1215, 435);
    cmdServerSettings =
        Layout::button(this, "cmdServerSettings", QStringLiteral("S!"), tr(" Open server settings dialog "));
    Layout::place(cmdServerSettings, 1980, 3840, 435, 435);
    cmdOpenDataPath = Layout::button(this, "cmdOpenDataPath", QStringLiteral("D!"), tr(" Open data folder "));
    Layout::place(cmdOpenDataPath, 2520, 3840, 435, 435);
    cmdAttachments = Layout::button(this, "cmdAttachments", QStringLiteral("A! [0]"), tr(" Attach files "));
    Layout::place(cmdAttachments, 3060, 3840, 975, 435);
    cmdSend = Layout::button(this, "cmdSend", tr("Send"), tr(" Send the message "));
    cmdSend->setDefault(true);
    Layout::place(cmdSend, 4140, 3840, 1515, 435);

    ucaSending = new ucAnimation(this);
    ucaSending->setObjectName(QStringLiteral("ucaSending"));
    // Placed with move rather than Layout::place, so only its position goes through Layout::pixels
    // and its size is left to the widget.
    ucaSending->move(Layout::pixels(900), Layout::pixels(1380));
    ucaSending->hide();

    QWidget* tabOrder[] = {txtTo,
                           cmdToHistory,
                           txtSubject,
                           cmdSubjectHistory,
                           txtMessage,
                           cmdSendHotkeyOption,
                           cmdServerSettings,
                           cmdOpenDataPath,
                           cmdAttachments,
                           cmdSend};
    // Links each control to the next: the ten controls give nine calls, and stopping at i + 1
    // keeps the last index in range.
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    // The window's own eventFilter then sees events of each tab-order control and of the window
    // itself before they do.
    for (QWidget* control : tabOrder)
        control->installEventFilter(this);
    installEventFilter(this);

    DescribeControls();
    TextDirection::followText(this);
    new SpellChecking(txtMessage);
    // Loaded while the user writes, so that sending doesn't wait for it.
    QTimer::singleShot(0, this, [] { MailComponent::loadInBackground(); });

    connect(cmdSend, &QPushButton::clicked, this, &frmMain::cmdSend_Click);
    connect(cmdSendHotkeyOption, &QPushButton::clicked, this, &frmMain::cmdSendHotkeyOption_Click);
    connect(cmdToHistory, &QPushButton::clicked, this, &frmMain::cmdToHistory_Click);
    connect(cmdSubjectHistory, &QPushButton::clicked, this, &frmMain::cmdSubjectHistory_Click);
    connect(cmdServerSettings, &QPushButton::clicked, this, &frmMain::cmdServerSettings_Click);
    connect(cmdOpenDataPath, &QPushButton::clicked, this, &frmMain::cmdOpenDataPath_Click);
    connect(cmdAttachments, &QPushButton::clicked, this, &frmMain::cmdAttachments_Click);
    connect(txtTo, &QLineEdit::textChanged, this, &frmMain::MessageChanged);
    connect(txtSubject, &QLineEdit::textChanged, this, &frmMain::MessageChanged);
    connect(txtMessage, &QPlainTextEdit::textChanged, this, &frmMain::MessageChanged);

    // Last, so that it sees drops before the other filters on the body.
    auto* files = new IncomingFiles(this, body, QList<QWidget*>(std::begin(tabOrder), std::end(tabOrder)),
                                    [this] { return IsBusy(); });
    connect(files, &IncomingFiles::arrived, this, &frmMain::AttachFiles);
}

// Linking each caption to its box and giving every control a name and description; the names "Send
// key: Ctrl+Enter" and "Attachments: 0" match the starting captions "Ctrl+Enter" and "A! [0]".
void frmMain::DescribeControls()
{
    // The captions are terse ("H!", "A! [0]"); a screen reader says these instead.
    lblTag[0]->setBuddy(txtTo);
    lblTag[1]->setBuddy(txtSubject);
    Accessibility::describe(txtTo, tr("To"), tr("Recipients, separated by commas or semicolons"));
    Accessibility::describe(cmdToHistory, tr("Recipient history"),
                            tr("Offers the recipients of earlier messages"));
    Accessibility::describe(txtSubject, tr("Subject"), tr("Subject of the message"));
    Accessibility::describe(cmdSubjectHistory, tr("Subject history"),
                            tr("Offers the subjects of earlier messages"));
    Accessibility::describe(txtMessage, tr("Message"), tr("Text of the message"));
    Accessibility::describe(cmdSendHotkeyOption, tr("Send key: Ctrl+Enter"),
                            tr("Chooses the key that sends: Ctrl+Enter, Enter, F5 or F12"));
    Accessibility::describe(cmdServerSettings, tr("Server settings"), tr("Opens the server settings dialog"));
    Accessibility::describe(cmdOpenDataPath, tr("Open data folder"),
                            tr("Opens the folder with the copies of sent messages"));
    Accessibility::describe(cmdAttachments, tr("Attachments: 0"), tr("Opens the list of attached files"));
    Accessibility::describe(cmdSend, tr("Send"), tr("Sends the message"));
}
