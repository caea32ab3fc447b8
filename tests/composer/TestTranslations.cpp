/*
 * Tests the program's translations. The main test records each window's texts in English, installs
 * a language and opens the same windows again; it then requires the same set of texts, each one
 * different from English unless listed as neutral, and every caption fitting the room it has.
 * windows() builds each dialog on the stack inside a callback, so all inspection must happen
 * inside that callback. cleanup installs an empty language list, which restores the program's own
 * texts, before dropping the environment. The other tests cover Qt's own texts, mail failures from
 * a real local SMTP test server, and languages that keep the English texts.
 */
#include "ComposerFixture.h"
#include "SmtpTestServer.h"
#include "TestMessages.h"
#include "attachments/frmAttachments.h"
#include "attachments/frmConfirmFiles.h"
#include "platform/process/Translations.h"
#include "send/frmSubject.h"
#include "settings/frmSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QStyle>

// Lets server options be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(SmtpTestServer::Options)

namespace
{

// What a window shows, by control and kind of text.
using Texts = QMap<QString, QString>;

// Gives a label's text, a button's text or a group box's title. Any other control gets an empty
// caption and is skipped by the width checks.
QString captionOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    return QString();
}

// Keys are the object name plus the kind, such as "cmdSend tool tip", with "title" for the window.
// Unnamed controls are skipped, having no key that stays the same across languages. Empty texts
// are not stored, so a text present in one language only changes the key set.
Texts textsOf(const QWidget* window)
{
    Texts texts;
    texts.insert(QStringLiteral("title"), window->windowTitle());
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty())
            continue;
        for (const auto& [kind, text] :
             {std::pair{"caption", captionOf(control)}, std::pair{"tool tip", control->toolTip()},
              std::pair{"name", control->accessibleName()},
              std::pair{"description", control->accessibleDescription()}}) {
            if (!text.isEmpty())
                texts.insert(name + QLatin1Char(' ') + QLatin1String(kind), text);
        }
    }
    return texts;
}

// The room a caption has: to the next control on its right, or its own width.
int roomOf(const QWidget* caption)
{
    // Buttons and group boxes only get their own width.
    int right = caption->x() + caption->width();
    if (qobject_cast<const QLabel*>(caption) || qobject_cast<const QCheckBox*>(caption)) {
        // A label or check box may run on to the parent's right edge, unless a sibling on the same
        // row starts earlier.
        right = caption->parentWidget()->width();
        for (const QWidget* sibling :
             caption->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The two are on the same row when their vertical ranges overlap.
            const bool sameRow = sibling->geometry().top() < caption->geometry().bottom() &&
                                 sibling->geometry().bottom() > caption->geometry().top();
            // Hidden siblings, siblings that let mouse events through, and the one named shpBack
            // do not limit the room.
            if (sibling != caption && sameRow && sibling->x() > caption->x() &&
                sibling->isVisibleTo(caption->window()) &&
                !sibling->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                sibling->objectName() != u"shpBack")
                right = std::min(right, sibling->x());
        }
    }
    // A label at x = 10 in a parent 300 wide, with a sibling at x = 120 on its row, has 110 px.
    return right - caption->x();
}

// The width a caption needs in its control's font, with the style's margins.
int neededWidth(const QWidget* control)
{
    // The size hints of labels and check boxes already cover margins and the check box's
    // indicator.
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->sizeHint().width();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->sizeHint().width();
    const int text = control->fontMetrics().horizontalAdvance(captionOf(control));
    if (qobject_cast<const QGroupBox*>(control))
        return text + 2 * control->fontMetrics().averageCharWidth();
    // A button's text may use all of it but its frame.
    return text + 2 * control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

struct Window {
    QString name;
    // Runs the callback with the window while the window exists; the dialogs are destroyed as soon
    // as it returns.
    std::function<void(const std::function<void(QWidget*)>&)> open;
};

QList<Window> windows(ComposerFixture& composer)
{
    // frmMain is the composer's own window and is not built again. Every other entry builds a
    // fresh dialog, all but frmSettings parented to the composer's window.
    return {{QStringLiteral("frmMain"), [&composer](const auto& use) { use(composer.window); }},
            {QStringLiteral("frmSettings"),
             [](const auto& use) {
                 frmSettings dialog;
                 use(&dialog);
             }},
            {QStringLiteral("frmSubject"),
             [&composer](const auto& use) {
                 frmSubject dialog(composer.window);
                 use(&dialog);
             }},
            {QStringLiteral("frmAttachments"),
             [&composer](const auto& use) {
                 QStringList attachments;
                 frmAttachments dialog(attachments, composer.window);
                 use(&dialog);
             }},
            {QStringLiteral("frmConfirmFiles"), [&composer](const auto& use) {
                 frmConfirmFiles dialog({QStringLiteral("/dev/null")}, QDir::homePath(), composer.window);
                 use(&dialog);
             }}};
}

// Texts that read the same in every language: key names, symbols, the name.
bool isNeutral(const QString& language, const QString& text)
{
    // The texts allowed to match English in every language.
    static const QStringList everywhere{
        QStringLiteral("Vellum"), QStringLiteral("H!"), QStringLiteral("S!"), QStringLiteral("D!"),
        QStringLiteral("A! [0]"), QStringLiteral("+"),  QStringLiteral("X"),  QStringLiteral("Enter")};
    if (everywhere.contains(text))
        return true;
    // For Russian, "Отмена" may also match, because the untranslated program already shows it on
    // frmSubject's cancel button, as the last test expects.
    return language == u"ru" && (text == u"Отмена" || text == u"Ctrl+Enter");
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // An empty list returns to the program's own texts, so the next test starts untranslated.
        Translations::install({});
        environment.reset();
    }

    void everyTextIsTranslatedAndNoCaptionIsCut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Russian") << QStringLiteral("ru");
        QTest::newRow("German") << QStringLiteral("de");
    }
    void everyTextIsTranslatedAndNoCaptionIsCut()
    {
        QFETCH(QString, language);
        QMap<QString, Texts> english;
        {
            // The English pass uses a composer of its own, destroyed before the language is
            // installed.
            ComposerFixture composer;
            for (const Window& window : windows(composer))
                window.open([&](QWidget* shown) { english.insert(window.name, textsOf(shown)); });
        }

        // An unknown region such as "ru-XX" must fall back to its base language, which install
        // returns.
        QCOMPARE(Translations::install({language + QStringLiteral("-XX"), QStringLiteral("en")}), language);
        ComposerFixture composer;
        for (const Window& window : windows(composer)) {
            window.open([&](QWidget* shown) {
                const Texts translated = textsOf(shown);
                // The same controls must show the same kinds of text in both languages.
                QCOMPARE(translated.keys(), english.value(window.name).keys());
                for (auto text = translated.cbegin(); text != translated.cend(); ++text) {
                    const QString source = english.value(window.name).value(text.key());
                    // On failure the message names the window, the key and the English text.
                    QVERIFY2(text.value() != source || isNeutral(language, source),
                             qPrintable(window.name + QLatin1Char(' ') + text.key() + QStringLiteral(": ") +
                                        source));
                }
                // Every control with a caption is measured, including unnamed ones, which textsOf
                // leaves out.
                for (const QWidget* control : shown->findChildren<QWidget*>()) {
                    if (captionOf(control).isEmpty())
                        continue;
                    const int needed = neededWidth(control);
                    const int room = roomOf(control);
                    qInfo("%s %s \"%s\": needs %d px, has %d px", qPrintable(window.name),
                          qPrintable(control->objectName()), qPrintable(captionOf(control)), needed, room);
                    QVERIFY2(needed <= room, qPrintable(control->objectName() + QStringLiteral(" is cut: ") +
                                                        captionOf(control)));
                }
            });
        }
    }

    void qtsOwnTextsComeInTheSameLanguage()
    {
        QCOMPARE(Translations::install({QStringLiteral("de-DE")}), QStringLiteral("de"));
        ComposerFixture composer;
        // The standard menu belongs to the caller, so it is deleted when the pointer goes. Its
        // first entry in German shows that Qt's own translator was loaded as well.
        const std::unique_ptr<QMenu> menu(composer.txtMessage()->createStandardContextMenu());
        QVERIFY2(menu->actions().at(0)->text().startsWith(QStringLiteral("&Rückgängig")),
                 qPrintable(menu->actions().at(0)->text()));
    }

    // Through the real mail component and a real server: the component is a
    // library of its own and must reach the program's translator.
    void mailFailuresComeInTheUsersLanguage_data()
    {
        // Each row sets up the server and the recipient, plus the start of the expected failure
        // text in German and in Russian; %1 stands for the server's port.
        QTest::addColumn<SmtpTestServer::Options>("server");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("russian");
        SmtpTestServer::Options refusingLogin;
        refusingLogin.refuseAuth = true;
        QTest::newRow("login refused")
            << refusingLogin << QStringLiteral("rcpt@example.com")
            << QStringLiteral(
                   "Der Server hat die Anmeldung abgelehnt: 535 5.7.8 Authentication credentials invalid")
            << QStringLiteral("Сервер отклонил вход: 535 5.7.8 Authentication credentials invalid");
        SmtpTestServer::Options refusingRecipient;
        refusingRecipient.refuseRecipient = QStringLiteral("rcpt@example.com");
        QTest::newRow("recipient refused")
            << refusingRecipient << QStringLiteral("rcpt@example.com")
            << QStringLiteral("Der Server hat den Empfänger <rcpt@example.com> abgelehnt: 550 5.1.1")
            << QStringLiteral("Сервер отклонил получателя <rcpt@example.com>: 550 5.1.1");
        QTest::newRow("invalid address")
            << SmtpTestServer::Options() << QStringLiteral("rcpt@@example.com")
            << QStringLiteral("Der Empfänger „rcpt@@example.com“ ist keine gültige E-Mail-Adresse.")
            << QStringLiteral(
                   "Адрес получателя «rcpt@@example.com» не является допустимым адресом электронной почты.");
        SmtpTestServer::Options silent;
        silent.silent = true;
        QTest::newRow("no greeting within a second")
            << silent << QStringLiteral("rcpt@example.com")
            << QStringLiteral("Der Server 127.0.0.1, Port %1 hat die Verbindung angenommen, aber sich nicht "
                              "innerhalb von 1 Sekunde gemeldet.")
            << QStringLiteral("Сервер 127.0.0.1, порт %1 принял соединение, но не прислал приветствие в "
                              "течение 1 секунды.");
    }
    void mailFailuresComeInTheUsersLanguage()
    {
        QFETCH(SmtpTestServer::Options, server);
        QFETCH(QString, to);
        QFETCH(QString, german);
        QFETCH(QString, russian);
        // One server serves both languages of a row; the test fails with the server's error text
        // if it did not start.
        const SmtpTestServer smtp(server);
        QVERIFY2(smtp.isRunning(), qPrintable(smtp.errorText()));
        SmtpMailMessage::Options options = testServerOptions();
        // A one-second connect time-out matches the "1 Sekunde" and "1 секунды" of the
        // silent-server row.
        options.connectTimeoutSeconds = 1;
        for (const auto& [language, text] :
             {std::pair{QStringLiteral("de"), german}, std::pair{QStringLiteral("ru"), russian}}) {
            // Only the row that contains %1 gets the port filled in.
            const QString expected = text.contains(QLatin1String("%1")) ? text.arg(smtp.port()) : text;
            QCOMPARE(Translations::install({language}), language);
            // A new message is made after each install, so its texts come from the language just
            // installed.
            const auto message = testMessage(smtp.port(), options);
            message->setTo(to);
            const QString failure = sendFailure(*message);
            // Only the start is compared, so the failure may carry more text after it.
            QVERIFY2(failure.startsWith(expected), qPrintable(failure));
        }
    }

    void englishAndLanguagesWithoutATranslationKeepTheProgramsTexts_data()
    {
        QTest::addColumn<QStringList>("languages");
        // "C", English first, a language with no translation, and an empty list must all keep the
        // program's texts; install then returns an empty string.
        QTest::newRow("C") << QStringList{QStringLiteral("C")};
        QTest::newRow("English first") << QStringList{QStringLiteral("en-GB"), QStringLiteral("ru-RU")};
        QTest::newRow("French") << QStringList{QStringLiteral("fr-FR"), QStringLiteral("fr")};
        QTest::newRow("none") << QStringList();
    }
    void englishAndLanguagesWithoutATranslationKeepTheProgramsTexts()
    {
        QFETCH(QStringList, languages);
        QCOMPARE(Translations::install(languages), QString());
        ComposerFixture composer;
        QCOMPARE(composer.button("cmdSend")->text(), QStringLiteral("Send"));
        frmSubject prompt(composer.window);
        QCOMPARE(prompt.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(),
                 QStringLiteral("Отмена"));
        const std::unique_ptr<QMenu> menu(composer.txtMessage()->createStandardContextMenu());
        // Qt's own entries stay in English too.
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("&Undo\tCtrl+Z"));
    }
};

VELLUM_TEST_MAIN(TestTranslations)
#include "TestTranslations.moc"
