/*
 * Creates the program's components through virtual methods, so a subclass installed with install()
 * can replace any of them. Each create method returns a new object owned by the caller, while
 * uiServices, errorReporter and textFileWriter build their object on first call and keep it inside
 * the factory. instance() makes the default factory the first time nothing is installed. install()
 * destroys the previous factory together with the components it had kept.
 */
#include "ComponentFactory.h"

#include "FileHistoryList.h"
#include "IniSettingsStore.h"
#include "MailComponent.h"
#include "OnlineAccounts.h"
#include "SecretServicePasswordStore.h"
#include "StandardComponents.h"

namespace
{

// A function-local static, so the holder exists by the first call whatever order the program's
// statics are built in.
std::unique_ptr<ComponentFactory>& installed()
{
    static std::unique_ptr<ComponentFactory> factory;
    return factory;
}

} // namespace

ComponentFactory::ComponentFactory() = default;
ComponentFactory::~ComponentFactory() = default;

std::unique_ptr<HistoryList> ComponentFactory::createHistoryList()
{
    return std::make_unique<FileHistoryList>();
}

std::unique_ptr<SettingsStore> ComponentFactory::createSettingsStore()
{
    return std::make_unique<IniSettingsStore>();
}

std::unique_ptr<MailMessage> ComponentFactory::createMailMessage()
{
    return MailComponent::createMailMessage();
}

std::unique_ptr<FileDialog> ComponentFactory::createFileDialog()
{
    return std::make_unique<QtFileDialog>();
}

std::unique_ptr<PasswordStore> ComponentFactory::createPasswordStore()
{
    return std::make_unique<SecretServicePasswordStore>();
}

std::unique_ptr<DesktopAccounts> ComponentFactory::createDesktopAccounts()
{
    return std::make_unique<OnlineAccounts>();
}

UiServices& ComponentFactory::uiServices()
{
    // Built through the virtual createUiServices, so an installed subclass's override decides the
    // object; later calls return the same one.
    if (!m_uiServices)
        m_uiServices = createUiServices();
    return *m_uiServices;
}

ErrorReporter& ComponentFactory::errorReporter()
{
    if (!m_errorReporter)
        m_errorReporter = createErrorReporter();
    return *m_errorReporter;
}

TextFileWriter& ComponentFactory::textFileWriter()
{
    if (!m_textFileWriter)
        m_textFileWriter = createTextFileWriter();
    return *m_textFileWriter;
}

std::unique_ptr<UiServices> ComponentFactory::createUiServices()
{
    return std::make_unique<StandardUiServices>();
}

std::unique_ptr<ErrorReporter> ComponentFactory::createErrorReporter()
{
    return std::make_unique<MessageBoxErrorReporter>();
}

std::unique_ptr<TextFileWriter> ComponentFactory::createTextFileWriter()
{
    return std::make_unique<AtomicTextFileWriter>();
}

ComponentFactory& ComponentFactory::instance()
{
    std::unique_ptr<ComponentFactory>& factory = installed();
    // Also null after install(nullptr), so the next call builds a fresh default factory with none
    // of the old cached components.
    if (!factory)
        factory = std::make_unique<ComponentFactory>();
    return *factory;
}

void ComponentFactory::install(std::unique_ptr<ComponentFactory> factory)
{
    installed() = std::move(factory);
}
