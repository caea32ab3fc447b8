/*
 * Tests the spell checking of the message body. Each test builds a ComposerFixture, fills the
 * body, and waits until the SpellChecking object under the body is ready and its highlighter has
 * nothing pending. It then reads wave underlines straight from each block's text layout. The
 * helpers find a word by its first occurrence, check whether a format range covers all of it, and
 * drive the context menu by polling for the active popup. init skips a test unless the
 * dictionaries it needs are installed, then points Enchant's config folder and HOME at the test's
 * private root; cleanup undoes both.
 */
#include "ComposerFixture.h"
#include "widgets/SpellChecking.h"
#include "widgets/SpellDictionary.h"
#include "widgets/SpellHighlighter.h"

#include <QClipboard>
#include <QMenu>
#include <QSettings>
#include <QTextBlock>
#include <QTextLayout>

namespace
{

SpellChecking* spellingOf(const ComposerFixture& composer)
{
    // findChild searches the body's whole subtree and returns the first match, or null;
    // waitUntilChecked dereferences the result, so the body must have one.
    return composer.txtMessage()->findChild<SpellChecking*>();
}

// The dictionary is in use and every paragraph checked.
bool waitUntilChecked(const ComposerFixture& composer)
{
    SpellChecking* spelling = spellingOf(composer);
    // Both conditions are needed: isReady alone could pass while paragraphs still wait to be
    // checked, and underlines read then would be missing. qWaitFor keeps processing events while
    // it polls and returns false once it times out.
    return QTest::qWaitFor(
        [spelling] { return spelling->isReady() && !spelling->highlighter()->isPending(); });
}

bool isUnderlined(QPlainTextEdit* body, const QString& word)
{
    // Only the first occurrence is examined, so a word that also appears inside an earlier word,
    // such as "is" in "This", is looked up at that earlier place.
    const int position = body->toPlainText().indexOf(word);
    // qFatal ends the whole run, so a mistyped test word cannot pass quietly as "not underlined".
    if (position < 0)
        qFatal("no word %s in the body", qPrintable(word));
    const QTextBlock block = body->document()->findBlock(position);
    // Layout format ranges count from the block's start: a word at document position 12 in a block
    // starting at 10 has start 2.
    const int start = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // The range must cover the whole word. A range at 0 of length 5 covers a word at 1 of size
        // 3, since 1 + 3 ≤ 5, but not a word at 1 of size 5. Only wave underlines count.
        if (range.start <= start && range.start + range.length >= start + word.size() &&
            range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
            return true;
    }
    return false;
}

// Keeps the given order, so comparing the result with the input checks that every word is marked,
// and comparing it with an empty list checks that none is.
QStringList underlined(QPlainTextEdit* body, const QStringList& words)
{
    QStringList found;
    for (const QString& word : words) {
        if (isUnderlined(body, word))
            found.append(word);
    }
    return found;
}

// Separators are left out, so the list holds only entry captions, shortcut text included, as in
// "&Undo\tCtrl+Z".
QStringList captions(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

// Opens the body's context menu over a word as a right click does, notes its
// captions, and goes down the path of captions as the keyboard would; an
// empty path closes the menu. Nothing when a caption of the path was missing.
std::optional<QStringList> useContextMenu(QPlainTextEdit* body, const QString& word, const QStringList& path)
{
    QTextCursor cursor(body->document());
    // The +1 puts the cursor inside the word, so the point below lies over it and not on the
    // boundary with the character before.
    cursor.setPosition(body->toPlainText().indexOf(word) + 1);
    const QPoint point = body->cursorRect(cursor).center();
    QStringList shown;
    bool followed = true;
    // Polling lets the test steer the menu while the context-menu event is still being handled,
    // because the send below returns only after its handler has.
    auto* poll = new QTimer;
    // depth lives in the mutable lambda and counts menu levels already passed. The "visited" mark
    // makes a popup that stays active across ticks count only once; a submenu opened with Right is
    // a new widget without the mark, so the next tick handles it one level deeper.
    QObject::connect(poll, &QTimer::timeout, [poll, &shown, &followed, path, depth = 0]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menu->property("visited").toBool())
            return;
        menu->setProperty("visited", true);
        // Captions are noted from the top menu only, the one opened over the word.
        if (depth == 0)
            shown = captions(menu);
        // The path is used up: an empty path stops here at depth 0. The menu is closed without
        // choosing anything, and the timer deletes itself so it stops polling.
        if (depth == path.size()) {
            poll->deleteLater();
            menu->close();
            return;
        }
        const QList<QAction*> actions = menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction* action) { return action->text() == path.at(depth); });
        // The warning lists the menu's captions joined with '|'. Setting followed to false makes
        // the function return nothing.
        if (found == actions.end()) {
            qWarning("no caption %s in %s", qPrintable(path.at(depth)),
                     qPrintable(captions(menu).join(u'|')));
            followed = false;
            poll->deleteLater();
            menu->close();
            return;
        }
        // depth moves on before the key press, so the submenu, once shown, is matched against the
        // next caption.
        ++depth;
        menu->setActiveAction(*found);
        // An entry with a submenu is entered with Right and polling goes on. A plain entry is
        // triggered with Return, which ends the walk, so the timer is scheduled for deletion
        // first.
        if ((*found)->menu()) {
            QTest::keyClick(menu, Qt::Key_Right);
            return;
        }
        poll->deleteLater();
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll->start(10);
    // The event carries the point in viewport coordinates plus its global position, as a right
    // click over the word would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, body->viewport()->mapToGlobal(point));
    QApplication::sendEvent(body->viewport(), &event);
    // shown and followed are written through references by the lambda, so they hold the walk's
    // result here only once the menu has been dealt with while the event was handled.
    if (!followed)
        return std::nullopt;
    return shown;
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    // Read when the test object is built, so cleanup can put HOME back after init has redirected
    // it.
    const QByteArray home = qgetenv("HOME");

    // Must run after init has created the environment and before a ComposerFixture is built, so
    // that the composer picks up the stored language.
    void storeLanguage(const QString& language)
    {
        QSettings(environment->settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Spelling/Language"), language);
    }

private slots:
    void init()
    {
        // QSKIP inside init skips the current test function only.
        const QStringList installed = SpellDictionary::installedLanguages();
        // The no-dictionary test runs only where no dictionary at all is installed; every other
        // test needs both en_US and ru_RU.
        const bool withoutDictionaries =
            QTest::currentTestFunction() == QByteArray("nothingIsMarkedWithoutADictionary");
        if (withoutDictionaries && !installed.isEmpty())
            QSKIP("dictionaries are installed; test_spelling_without_dictionaries hides them");
        if (!withoutDictionaries &&
            (!installed.contains(QStringLiteral("en_US")) || !installed.contains(QStringLiteral("ru_RU"))))
            QSKIP("needs the English and Russian dictionaries (scripts/install-deps.sh)");
        environment = std::make_unique<TestEnvironment>();
        // The personal word lists, private to the test: Enchant's own, and
        // Aspell's in the home folder.
        qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(environment->root() + QStringLiteral("/enchant")));
        // Aspell keeps its personal list under the home folder, so HOME is moved as well; words
        // added by one test stay out of the user's lists and out of other tests.
        qputenv("HOME", QFile::encodeName(environment->root()));
    }
    void cleanup()
    {
        environment.reset();
        qunsetenv("ENCHANT_CONFIG_DIR");
        qputenv("HOME", home);
    }

    // Each row gives a language, a body, the words that must be underlined and the words that must
    // not be.
    void misspelledWordsAreUnderlined_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("misspelled");
        QTest::addColumn<QStringList>("correct");
        QTest::newRow("English") << QStringLiteral("en_US")
                                 << QStringLiteral("Ths is a sentense\nwith two misteaks, and don't worry.")
                                 << QStringList{QStringLiteral("Ths"), QStringLiteral("sentense"),
                                                QStringLiteral("misteaks")}
                                 << QStringList{QStringLiteral("is"), QStringLiteral("with"),
                                                QStringLiteral("don't"), QStringLiteral("worry")};
        QTest::newRow("Russian") << QStringLiteral("ru_RU")
                                 << QStringLiteral("Привет, как дила?\nВсё хорошо, спосибо.")
                                 << QStringList{QStringLiteral("дила"), QStringLiteral("спосибо")}
                                 << QStringList{QStringLiteral("Привет"), QStringLiteral("как"),
                                                QStringLiteral("хорошо")};
        // The Russian dictionary does not know English words, so "hello" counts as misspelled.
        QTest::newRow("English words in a Russian text")
            << QStringLiteral("ru_RU") << QStringLiteral("Это hello") << QStringList{QStringLiteral("hello")}
            << QStringList{QStringLiteral("Это")};
        // Since indexOf is case-sensitive, "wrongg" is found inside the link and "Wrongg" only as
        // the last word. The same misspelling is therefore left alone inside a link but marked as
        // a plain word; "bobb" and "exampel" are found inside the address.
        QTest::newRow("addresses, links and words with digits")
            << QStringLiteral("en_US")
            << QStringLiteral("Write to bobb@exampel.com, see https://exampel.org/wrongg and "
                              "www.exampel.net, or order abc123def and 2nd. Wrongg")
            << QStringList{QStringLiteral("Wrongg")}
            << QStringList{QStringLiteral("bobb"), QStringLiteral("exampel"), QStringLiteral("wrongg"),
                           QStringLiteral("abc123def"), QStringLiteral("2nd")};
    }
    void misspelledWordsAreUnderlined()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QStringList, misspelled);
        QFETCH(QStringList, correct);
        // The language is stored before the fixture exists, so the body is checked in that
        // language from the start.
        storeLanguage(language);
        ComposerFixture composer;
        composer.txtMessage()->setPlainText(text);
        QVERIFY(waitUntilChecked(composer));
        QCOMPARE(underlined(composer.txtMessage(), misspelled), misspelled);
        QCOMPARE(underlined(composer.txtMessage(), correct), QStringList());
    }

    // Nothing is stored, so the default language applies.
    void theWordBeingTypedWaitsUntilTheCursorLeavesIt()
    {
        ComposerFixture composer;
        QPlainTextEdit* body = composer.txtMessage();
        QVERIFY(waitUntilChecked(composer));
        body->setFocus();
        QTest::keyClicks(body, QStringLiteral("Good mornin"));
        // The word just typed stays unmarked while the cursor is in it, and moving left inside it
        // keeps it so.
        QVERIFY(!isUnderlined(body, QStringLiteral("mornin")));
        QTest::keyClick(body, Qt::Key_Left);
        QVERIFY2(!isUnderlined(body, QStringLiteral("mornin")), "the cursor is still in the word");
        QTest::keyClick(body, Qt::Key_End);
        QTest::keyClick(body, Qt::Key_Space);
        // End and then Space take the cursor out of the word, and it gets marked.
        QVERIFY(isUnderlined(body, QStringLiteral("mornin")));

        QTest::keyClicks(body, QStringLiteral("evenin"));
        // Home takes the cursor out of the word without any space, and that alone is enough for
        // the word to be marked.
        QTest::keyClick(body, Qt::Key_Home);
        QVERIFY2(isUnderlined(body, QStringLiteral("evenin")), "the cursor left the word");
    }

    void aLargePasteIsCheckedInSlicesToItsEnd()
    {
        // Thousands of words the dictionary has never met: more than one slice.
        const auto madeUp = [](int number) {
            // Prepends "zq" to the number's base-26 digits written least significant first: 27
            // gives digits 1 and 1, so "zqbb", and 1 gives "zqb". No digit string ends in 'a', so
            // each number gets its own word.
            QString word = QStringLiteral("zq");
            for (; number > 0; number /= 26)
                word += QChar(u'a' + number % 26);
            return word;
        };
        QStringList lines;
        // The paste has 20000 lines, each "The <made-up word> word".
        for (int line = 1; line <= 20000; ++line)
            lines << QStringLiteral("The %1 word").arg(madeUp(line));
        ComposerFixture composer;
        QPlainTextEdit* body = composer.txtMessage();
        QVERIFY(waitUntilChecked(composer));
        // Pasting with Ctrl+V makes the text arrive as one edit, as a user's paste would.
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
        body->setFocus();
        QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
        // Right after the paste, work must still be queued: the paste is not checked in one go.
        QVERIFY2(spellingOf(composer)->highlighter()->isPending(), "the rest waits for idle time");
        QVERIFY(waitUntilChecked(composer));
        QVERIFY(isUnderlined(body, madeUp(1)));
        // The last line is marked too, so the slicing reaches the end of the paste.
        QVERIFY(isUnderlined(body, madeUp(20000)));
        QVERIFY(!isUnderlined(body, QStringLiteral("word")));
    }

    void aSuggestionReplacesTheWordAsOneUndoStep()
    {
        ComposerFixture composer;
        QPlainTextEdit* body = composer.txtMessage();
        body->setPlainText(QStringLiteral("I like speling bees."));
        QVERIFY(waitUntilChecked(composer));
        const std::optional<QStringList> menu =
            useContextMenu(body, QStringLiteral("speling"), {QStringLiteral("spelling")});
        QVERIFY(menu);
        const QStringList& shown = *menu;
        QCOMPARE(body->toPlainText(), QStringLiteral("I like spelling bees."));
        QVERIFY(!isUnderlined(body, QStringLiteral("spelling")));

        const int suggestions = shown.indexOf(QStringLiteral("Add to dictionary"));
        // Suggestions come first, so "Add to dictionary" can sit anywhere from index 1 to 7. The
        // message lists every caption if not.
        QVERIFY2(suggestions >= 1 && suggestions <= 7, qPrintable(shown.join(u'|')));
        QCOMPARE(shown.mid(suggestions, 2),
                 (QStringList{QStringLiteral("Add to dictionary"), QStringLiteral("Ignore")}));
        // The spelling entries Add to dictionary and Ignore follow the suggestions, and Check
        // spelling and Language end the menu. The body's standard entries lie between them.
        QCOMPARE(shown.mid(shown.size() - 2),
                 (QStringList{QStringLiteral("Check spelling"), QStringLiteral("Language")}));
        QVERIFY2(shown.contains(QStringLiteral("&Undo\tCtrl+Z")), "the body's own entries stay");

        body->undo();
        // A single undo brings back the misspelling, so the replacement was one undo step.
        QCOMPARE(body->toPlainText(), QStringLiteral("I like speling bees."));
    }

    void aCorrectWordOffersNoCorrections()
    {
        ComposerFixture composer;
        composer.txtMessage()->setPlainText(QStringLiteral("Hello there"));
        QVERIFY(waitUntilChecked(composer));
        // value() throws if a caption was missing, but an empty path cannot miss one.
        const QStringList shown = useContextMenu(composer.txtMessage(), QStringLiteral("there"), {}).value();
        QVERIFY(!shown.contains(QStringLiteral("Add to dictionary")));
        QVERIFY(!shown.contains(QStringLiteral("Ignore")));
        QVERIFY(shown.contains(QStringLiteral("Check spelling")));
    }

    // "Add to dictionary" writes to the personal list in the private folder and so outlives the
    // composer. "Ignore" lasts only as long as that composer.
    void addedWordsStayAcceptedAndIgnoredOnesForThisMessageOnly()
    {
        const QString text = QStringLiteral("Greetings from Qxvlorpia and Zyzzbury");
        {
            ComposerFixture composer;
            composer.txtMessage()->setPlainText(text);
            QVERIFY(waitUntilChecked(composer));
            QVERIFY(useContextMenu(composer.txtMessage(), QStringLiteral("Qxvlorpia"),
                                   {QStringLiteral("Add to dictionary")}));
            QVERIFY(useContextMenu(composer.txtMessage(), QStringLiteral("Zyzzbury"),
                                   {QStringLiteral("Ignore")}));
            QVERIFY(waitUntilChecked(composer));
            QCOMPARE(
                underlined(composer.txtMessage(), {QStringLiteral("Qxvlorpia"), QStringLiteral("Zyzzbury")}),
                QStringList());
            // The first composer must close before the restarted one reads the same settings and
            // word lists.
            QVERIFY(composer.close());
        }
        ComposerFixture restarted;
        restarted.txtMessage()->setPlainText(text);
        QVERIFY(waitUntilChecked(restarted));
        QCOMPARE(
            underlined(restarted.txtMessage(), {QStringLiteral("Qxvlorpia"), QStringLiteral("Zyzzbury")}),
            QStringList{QStringLiteral("Zyzzbury")});
    }

    void theLanguageAndTheSwitchAreKept()
    {
        const QString text = QStringLiteral("Привет hello");
        {
            ComposerFixture composer;
            composer.txtMessage()->setPlainText(text);
            QVERIFY(waitUntilChecked(composer));
            // With nothing stored, the test expects English: the Russian word is marked and the
            // English one is not.
            QCOMPARE(underlined(composer.txtMessage(), {QStringLiteral("Привет"), QStringLiteral("hello")}),
                     QStringList{QStringLiteral("Привет")});
            // The language is chosen from the Language submenu, reached with Right, by the entry's
            // Russian caption.
            QVERIFY(useContextMenu(composer.txtMessage(), QStringLiteral("hello"),
                                   {QStringLiteral("Language"), QStringLiteral("Русский (Россия)")}));
            QVERIFY(waitUntilChecked(composer));
            QCOMPARE(underlined(composer.txtMessage(), {QStringLiteral("Привет"), QStringLiteral("hello")}),
                     QStringList{QStringLiteral("hello")});
            QVERIFY(composer.close());
        }
        {
            ComposerFixture composer;
            composer.txtMessage()->setPlainText(text);
            QVERIFY(waitUntilChecked(composer));
            // A new composer keeps Russian.
            QCOMPARE(underlined(composer.txtMessage(), {QStringLiteral("Привет"), QStringLiteral("hello")}),
                     QStringList{QStringLiteral("hello")});
            QVERIFY(useContextMenu(composer.txtMessage(), QStringLiteral("Привет"),
                                   {QStringLiteral("Check spelling")}));
            QVERIFY(waitUntilChecked(composer));
            // Switching Check spelling off removes every mark.
            QCOMPARE(underlined(composer.txtMessage(), {QStringLiteral("hello")}), QStringList());
            QVERIFY(composer.close());
        }
        QSettings stored(environment->settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Spelling/Language")).toString(), QStringLiteral("ru_RU"));
        // Both choices are kept in the settings file, the switch as the text "false".
        QCOMPARE(stored.value(QStringLiteral("Spelling/Check spelling")).toString(), QStringLiteral("false"));
        ComposerFixture composer;
        composer.txtMessage()->setPlainText(text);
        QVERIFY(waitUntilChecked(composer));
        QCOMPARE(underlined(composer.txtMessage(), {QStringLiteral("hello")}), QStringList());
        const QStringList shown = useContextMenu(composer.txtMessage(), QStringLiteral("hello"), {}).value();
        // With checking off, the menu offers no word entries for a word that would otherwise be
        // misspelled.
        QVERIFY2(!shown.contains(QStringLiteral("Add to dictionary")), "no corrections while switched off");
    }

    void aLanguageWhoseDictionaryWentFallsBackToEnglish()
    {
        // The stored language has no installed dictionary, so checking must fall back to English,
        // which marks "mistaek".
        storeLanguage(QStringLiteral("xx_XX"));
        ComposerFixture composer;
        composer.txtMessage()->setPlainText(QStringLiteral("A mistaek"));
        QVERIFY(waitUntilChecked(composer));
        QVERIFY(isUnderlined(composer.txtMessage(), QStringLiteral("mistaek")));
    }

    void nothingIsMarkedWithoutADictionary()
    {
        ComposerFixture composer;
        composer.txtMessage()->setPlainText(QStringLiteral("A mistaek"));
        QVERIFY(waitUntilChecked(composer));
        QVERIFY(!isUnderlined(composer.txtMessage(), QStringLiteral("mistaek")));
        const std::optional<QStringList> shown =
            useContextMenu(composer.txtMessage(), QStringLiteral("mistaek"), {});
        QVERIFY(shown);
        QVERIFY(!shown->contains(QStringLiteral("Add to dictionary")));
        QVERIFY(shown->contains(QStringLiteral("Check spelling")));
        // With no dictionary the menu still opens, and no message box is shown.
        QCOMPARE(MessageBox::shown().size(), 0);
    }

    // Rows give installed dictionaries, a locale and the expected choice. "ru_RU.UTF-8" loses its
    // encoding and matches ru_RU. "de_AT" has no dictionary of its own, so de_DE, with the same
    // language, is taken. "C" and "fr_FR" fall back to en_US; with only en_GB installed, that is
    // taken; with no English, the result is empty.
    void theDefaultLanguage_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        const QStringList both{QStringLiteral("de_DE"), QStringLiteral("en_GB"), QStringLiteral("en_US"),
                               QStringLiteral("ru_RU")};
        QTest::newRow("the locale's") << both << QStringLiteral("ru_RU.UTF-8") << QStringLiteral("ru_RU");
        QTest::newRow("the locale's language elsewhere")
            << both << QStringLiteral("de_AT") << QStringLiteral("de_DE");
        QTest::newRow("C") << both << QStringLiteral("C") << QStringLiteral("en_US");
        QTest::newRow("no dictionary for the locale")
            << both << QStringLiteral("fr_FR") << QStringLiteral("en_US");
        QTest::newRow("another English")
            << QStringList{QStringLiteral("en_GB")} << QStringLiteral("fr_FR") << QStringLiteral("en_GB");
        QTest::newRow("no English") << QStringList{QStringLiteral("ru_RU")} << QStringLiteral("fr_FR")
                                    << QString();
        QTest::newRow("none") << QStringList() << QStringLiteral("en_US") << QString();
    }
    void theDefaultLanguage()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // The function gets the installed list from the row, not from the system, yet init's
        // dictionary check still applies to this test.
        QCOMPARE(SpellDictionary::defaultLanguage(installed, locale), language);
    }
};

VELLUM_TEST_MAIN(TestSpelling)
#include "TestSpelling.moc"
