/*
 * Attaches spell checking to a message body. It reads from the settings store whether to check and
 * which language to use. Once the event loop runs, it loads the dictionary on a lower-priority
 * worker thread and hands it back, through a queued call, to the SpellHighlighter that underlines
 * the body. The context menu gains corrections for the word under the mouse, Add and Ignore
 * entries, a checking toggle and a language submenu. Each choice is saved at once, and a new
 * language loads a new dictionary the same way.
 */
#include "SpellChecking.h"

#include "SpellDictionary.h"
#include "SpellHighlighter.h"
#include "platform/components/ComponentFactory.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/interfaces/SettingsStore.h"

#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

const QString SpellingSection = QStringLiteral("Spelling");
const QString CheckSpellingKey = QStringLiteral("Check spelling");
const QString LanguageKey = QStringLiteral("Language");
constexpr int SuggestionLimit = 7;
constexpr int BackgroundNiceness = 10;

// In its own language, as language lists are read: whoever writes Russian
// looks for "Русский", whatever language the window speaks.
QString languageName(const QString& tag)
{
    // A tag that QLocale doesn't know gives the C locale and is shown as it stands.
    const QLocale locale(tag);
    if (locale.language() == QLocale::C)
        return tag;
    QString name = locale.nativeLanguageName();
    // Native names may start in lower case, so the first letter is raised. A tag with a territory
    // also shows the territory, so "ru_RU" becomes "Русский (Россия)".
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    if (!tag.contains(QLatin1Char('_')))
        return name;
    return QStringLiteral("%1 (%2)").arg(name, locale.nativeTerritoryName());
}

} // namespace

SpellChecking::SpellChecking(QPlainTextEdit* body)
    : QObject(body), m_body(body), m_highlighter(new SpellHighlighter(body))
{
    LoadSettings();
    m_highlighter->setChecking(m_checking);
    body->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(body, &QWidget::customContextMenuRequested, this, &SpellChecking::ShowContextMenu);
    // Loading a dictionary takes a tenth of a second; the window comes first.
    QTimer::singleShot(0, this, &SpellChecking::LoadDictionary);
}

SpellChecking::~SpellChecking() = default;

void SpellChecking::LoadSettings()
{
    const ApplicationIdentity& identity = ApplicationIdentity::current();
    const std::unique_ptr<SettingsStore> store = components().createSettingsStore();
    // Checking is on unless the user turned it off. An unset language reads as empty, which
    // LoadDictionary handles like any language that is not installed.
    m_checking =
        store->read(SpellingSection, CheckSpellingKey, SettingsStore::Boolean, identity, true).toBool();
    m_language =
        store->read(SpellingSection, LanguageKey, SettingsStore::Text, identity, QString()).toString();
}

void SpellChecking::SaveSettings()
{
    const ApplicationIdentity& identity = ApplicationIdentity::current();
    const std::unique_ptr<SettingsStore> store = components().createSettingsStore();
    store->write(SpellingSection, CheckSpellingKey, SettingsStore::Boolean, m_checking, identity);
    store->write(SpellingSection, LanguageKey, SettingsStore::Text, m_language, identity);
    store->commit();
}

void SpellChecking::LoadDictionary()
{
    // The old dictionary stays with the highlighter until DictionaryLoaded runs, and m_ready tells
    // callers that the new one hasn't arrived yet.
    m_ready = false;
    // Assigning a new jthread asks the previous one to stop and joins it, so a quick second choice
    // waits for the first load; the destructor joins the same way. The language and the system
    // locale are copied in, so the worker reads no member.
    m_loader = std::jthread([this, language = m_language, locale = QLocale::system().name()] {
        // Underlining can wait; a send pressed right after the start can't.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BackgroundNiceness);
        const QStringList installed = SpellDictionary::installedLanguages();
        // A stored language whose dictionary has gone falls back as a new user's would.
        const QString chosen =
            installed.contains(language) ? language : SpellDictionary::defaultLanguage(installed, locale);
        auto dictionary = std::make_shared<SpellDictionary>(chosen);
        // The queued call runs DictionaryLoaded on this object's thread, and the shared pointer
        // carries the dictionary across. With this object as context, Qt drops the call if the
        // object is gone.
        QMetaObject::invokeMethod(
            this, [this, installed, dictionary] { DictionaryLoaded(installed, dictionary); },
            Qt::QueuedConnection);
    });
}

void SpellChecking::DictionaryLoaded(const QStringList& installed,
                                     std::shared_ptr<SpellDictionary> dictionary)
{
    // The installed list is kept only from this point and fills the language submenu, which stays
    // disabled until then.
    m_installed = installed;
    m_highlighter->setDictionary(std::move(dictionary));
    m_ready = true;
    emit ready();
}

void SpellChecking::ShowContextMenu(const QPoint& position)
{
    // The menu starts with the body's standard entries and is deleted when exec returns, together
    // with the actions parented to it.
    const std::unique_ptr<QMenu> menu(m_body->createStandardContextMenu());
    AddCorrections(menu.get(), m_body->cursorForPosition(position).position());
    AddChoices(menu.get());
    menu->exec(m_body->viewport()->mapToGlobal(position));
}

void SpellChecking::AddCorrections(QMenu* menu, int position)
{
    SpellDictionary* dictionary = m_highlighter->dictionary();
    // No corrections are offered while checking is off or no dictionary is loaded, because nothing
    // is underlined then.
    if (!m_checking || !dictionary || !dictionary->isLoaded())
        return;
    const SpellHighlighter::Word word = m_highlighter->wordAt(position);
    if (!word.isValid() || !m_highlighter->isMisspelled(word.text))
        return;
    // value(0) is the first standard entry, or null on an empty menu, where insertAction appends
    // instead; the corrections go above it in order.
    QAction* before = menu->actions().value(0);
    const QStringList suggestions = dictionary->suggestions(word.text, SuggestionLimit);
    for (const QString& suggestion : suggestions) {
        auto* action = new QAction(suggestion, menu);
        // The word's position and text are captured now, and Replace checks them against the body
        // when the action fires.
        connect(action, &QAction::triggered, this,
                [this, word, suggestion] { Replace(word.position, word.text, suggestion); });
        menu->insertAction(before, action);
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(tr("No suggestions"), menu);
        none->setEnabled(false);
        menu->insertAction(before, none);
    }
    menu->insertSeparator(before);
    auto* add = new QAction(tr("Add to dictionary"), menu);
    // Add and Ignore both make the highlighter record the word as correct and recheck every block.
    // They differ only in the dictionary: the personal list keeps the word for good, while ignore
    // keeps it only for this dictionary object.
    connect(add, &QAction::triggered, this, [this, dictionary, word] {
        dictionary->addToPersonal(word.text);
        m_highlighter->accept(word.text);
    });
    auto* ignore = new QAction(tr("Ignore"), menu);
    connect(ignore, &QAction::triggered, this, [this, dictionary, word] {
        dictionary->ignore(word.text);
        m_highlighter->accept(word.text);
    });
    menu->insertActions(before, {add, ignore});
    menu->insertSeparator(before);
}

void SpellChecking::AddChoices(QMenu* menu)
{
    menu->addSeparator();
    QAction* check = menu->addAction(tr("Check spelling"));
    check->setCheckable(true);
    check->setChecked(m_checking);
    connect(check, &QAction::toggled, this, &SpellChecking::SetChecking);

    QMenu* languages = menu->addMenu(tr("Language"));
    // The submenu stays disabled until the first load finishes.
    languages->setEnabled(!m_installed.isEmpty());
    auto* group = new QActionGroup(languages);
    const SpellDictionary* dictionary = m_highlighter->dictionary();
    for (const QString& language : std::as_const(m_installed)) {
        QAction* choice = languages->addAction(languageName(language));
        choice->setCheckable(true);
        // The choices share an exclusive group, so only one is ticked. The ticked choice is the
        // loaded dictionary's language, which may be a fallback rather than the stored language.
        choice->setChecked(dictionary && dictionary->language() == language);
        choice->setActionGroup(group);
        connect(choice, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
    }
}

void SpellChecking::Replace(int position, const QString& word, const QString& replacement)
{
    QTextCursor cursor(m_body->document());
    cursor.setPosition(position);
    // For example, a 5-character word at 120 selects 120 to 125, and the text found there must
    // still equal the word.
    cursor.setPosition(position + int(word.size()), QTextCursor::KeepAnchor);
    // The body may have changed under the menu; only the word itself is replaced.
    if (cursor.selectedText() != word)
        return;
    // The edit block makes the replacement a single undo step.
    cursor.beginEditBlock();
    cursor.insertText(replacement);
    cursor.endEditBlock();
}

void SpellChecking::ChooseLanguage(const QString& language)
{
    m_language = language;
    // The choice is saved before the load starts, so it is stored even if loading never completes.
    SaveSettings();
    LoadDictionary();
}

void SpellChecking::SetChecking(bool checking)
{
    m_checking = checking;
    // The highlighter ignores a value it already has; for a new value it rechecks all blocks.
    m_highlighter->setChecking(checking);
    SaveSettings();
}
