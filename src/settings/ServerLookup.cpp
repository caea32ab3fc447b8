/*
 * Looks up the submission server for an address, running several sources at once: two autoconfig
 * documents over HTTPS, two DNS service record lookups, an MX lookup matched against the provider
 * table, and the table's entry for the domain itself. Every request lives under m_round, and each
 * finish handler builds an Answer and hands it to settle for its slot. decide walks the slots in
 * order and takes the first answered one once every earlier slot has settled, or whatever has
 * answered when the time limit fires. finish then cancels the round and emits found with the
 * result, if any, followed by finished.
 */
#include "ServerLookup.h"

#include "AutoconfigDocument.h"

#include <QDnsLookup>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace
{

constexpr int ImplicitTlsPort = 465;
constexpr int PlainSmtpPort = 25;

// RFC 6186 §3.4: a target of "." says the service is not offered.
bool offersService(const QDnsServiceRecord& record)
{
    const QString target = record.target();
    return !target.isEmpty() && target != QLatin1String(".");
}

// "mail.example.org." becomes "mail.example.org".
QString withoutRootDot(QString name)
{
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

} // namespace

ServerLookup::ServerLookup(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_timeLimit(new QTimer(this))
{
    // Redirects are not followed, so a redirected reply has a status other than 200 and counts as
    // failed.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network->setStrictTransportSecurityEnabled(false);
    // The domain goes to its own hosts only, never through a third party.
    m_network->setProxy(QNetworkProxy::NoProxy);
    m_timeLimit->setSingleShot(true);
    m_timeLimit->setInterval(TimeLimitMilliseconds);
    // At the time limit, slots still waiting are passed over and the best answer so far is taken.
    connect(m_timeLimit, &QTimer::timeout, this, [this] { decide(true); });
}

ServerLookup::~ServerLookup()
{
    // Drops any requests still running, so no handler runs on a destroyed object.
    cancel();
}

QString ServerLookup::mailboxOf(const QString& address)
{
    QString text = address.trimmed();
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open)
        text = text.mid(open + 1, close - open - 1).trimmed();
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == text.size() - 1 || text.contains(QLatin1Char(' ')))
        return QString();
    return text;
}

QString ServerLookup::domainOf(const QString& address)
{
    const QString mailbox = mailboxOf(address);
    if (mailbox.isEmpty())
        return QString();
    const QString domain = withoutRootDot(mailbox.mid(mailbox.lastIndexOf(QLatin1Char('@')) + 1)).toLower();
    // A name the resolver can take, in its ASCII form for the requests.
    if (domain.isEmpty() || QUrl::toAce(domain).isEmpty())
        return QString();
    return domain;
}

bool ServerLookup::isRunning() const
{
    return m_running;
}

void ServerLookup::cancel()
{
    // With m_running false, any settle or decide that still arrives is ignored.
    m_running = false;
    m_timeLimit->stop();
    if (m_round) {
        // Aborts the requests; their signals go with them.
        m_round->disconnect();
        for (QObject* request : m_round->children())
            request->disconnect(this);
        m_round->deleteLater();
        m_round = nullptr;
    }
}

void ServerLookup::start(const QString& address)
{
    // An address without a usable domain returns here without running, so neither found nor
    // finished is emitted.
    cancel();
    m_address = address.trimmed();
    m_mailbox = mailboxOf(address);
    m_domain = domainOf(address);
    if (m_domain.isEmpty())
        return;
    m_answers = {};
    m_round = new QObject(this);
    // Set before any request starts, so settle accepts answers from the first one on.
    m_running = true;
    m_timeLimit->start();

    const QString asciiDomain = QString::fromLatin1(QUrl::toAce(m_domain));
    askAutoconfig(AutoconfigHost,
                  QStringLiteral("https://autoconfig.%1/mail/config-v1.1.xml").arg(asciiDomain));
    askAutoconfig(AutoconfigWellKnown,
                  QStringLiteral("https://%1/.well-known/autoconfig/mail/config-v1.1.xml").arg(asciiDomain));
    askServiceRecords(SubmissionsRecords, QStringLiteral("_submissions._tcp.") + asciiDomain, true);
    askServiceRecords(SubmissionRecords, QStringLiteral("_submission._tcp.") + asciiDomain, false);
    askMailExchangers();

    // The table answer is known at once and settled last, after the network requests are under
    // way; decide still waits for any earlier slot that has not settled.
    Answer own;
    own.provider = ProviderTable::forDomain(m_domain);
    if (own.provider) {
        own.state = State::Answered;
        own.settings = own.provider->settings;
    } else {
        own.state = State::Failed;
    }
    settle(OwnDomain, own);
}

void ServerLookup::askAutoconfig(Slot slot, const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(TimeLimitMilliseconds);
    QNetworkReply* reply = m_network->get(request);
    // Under m_round, so cancel deletes it along with the round.
    reply->setParent(m_round);
    // A document larger than any real one is not worth the wait.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        // total is -1 when the size is unknown; the received count still stops an endless body.
        if (received > AutoconfigDocument::MaximumBytes || total > AutoconfigDocument::MaximumBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, slot, reply] { autoconfigFinished(slot, reply); });
}

void ServerLookup::autoconfigFinished(Slot slot, QNetworkReply* reply)
{
    Answer answer;
    answer.state = State::Failed;
    // Without an HTTP status this is 0, so only a successful 200 reply is read.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        // One byte more than the limit is read, so AutoconfigDocument::read still sees an
        // oversized body as too large and refuses it.
        const QByteArray document = reply->read(AutoconfigDocument::MaximumBytes + 1);
        if (const auto settings = AutoconfigDocument::read(document, m_mailbox)) {
            answer.state = State::Answered;
            answer.settings = *settings;
        }
    }
    reply->deleteLater();
    settle(slot, answer);
}

void ServerLookup::askServiceRecords(Slot slot, const QString& name, bool implicitTls)
{
    // Under m_round, so cancel deletes the lookup with the round.
    auto* lookup = new QDnsLookup(QDnsLookup::SRV, name, m_round);
    connect(lookup, &QDnsLookup::finished, this,
            [this, slot, lookup, implicitTls] { serviceRecordsFinished(slot, lookup, implicitTls); });
    lookup->lookup();
}

void ServerLookup::serviceRecordsFinished(Slot slot, QDnsLookup* lookup, bool implicitTls)
{
    Answer answer;
    answer.state = State::Failed;
    QList<QDnsServiceRecord> records = lookup->serviceRecords();
    // Lowest priority first, then the heaviest (RFC 2782 picks at random by
    // weight; one server is all a person can type into the dialog).
    std::stable_sort(records.begin(), records.end(), [](const auto& left, const auto& right) {
        return left.priority() != right.priority() ? left.priority() < right.priority()
                                                   : left.weight() > right.weight();
    });
    if (lookup->error() == QDnsLookup::NoError) {
        for (const QDnsServiceRecord& record : std::as_const(records)) {
            const int port = record.port();
            // The send speaks implicit TLS on 465 only, and 25 is no submission port.
            const bool usable = offersService(record) && port != PlainSmtpPort && port != 0 &&
                                (implicitTls ? port == ImplicitTlsPort : port != ImplicitTlsPort);
            if (!usable)
                continue;
            answer.state = State::Answered;
            // Service records name no user name, so it stays empty.
            answer.settings = {withoutRootDot(record.target()), port, implicitTls, QString()};
            break;
        }
    }
    lookup->deleteLater();
    settle(slot, answer);
}

void ServerLookup::askMailExchangers()
{
    auto* lookup = new QDnsLookup(QDnsLookup::MX, QString::fromLatin1(QUrl::toAce(m_domain)), m_round);
    connect(lookup, &QDnsLookup::finished, this, [this, lookup] { mailExchangersFinished(lookup); });
    lookup->lookup();
}

void ServerLookup::mailExchangersFinished(QDnsLookup* lookup)
{
    Answer answer;
    answer.state = State::Failed;
    QList<QDnsMailExchangeRecord> records = lookup->mailExchangeRecords();
    // Lowest preference first; the first exchanger the table knows decides, for example
    // "alt1.gmail-smtp-in.l.google.com" by its "google.com" suffix.
    std::stable_sort(records.begin(), records.end(), [](const auto& left, const auto& right) {
        return left.preference() < right.preference();
    });
    if (lookup->error() == QDnsLookup::NoError) {
        for (const QDnsMailExchangeRecord& record : std::as_const(records)) {
            const QString exchanger = withoutRootDot(record.exchange());
            if (const auto provider = ProviderTable::forMailExchanger(exchanger)) {
                answer.state = State::Answered;
                answer.settings = provider->settings;
                answer.mailExchanger = exchanger;
                answer.provider = provider;
                break;
            }
        }
    }
    lookup->deleteLater();
    settle(MailExchangers, answer);
}

void ServerLookup::settle(Slot slot, Answer answer)
{
    // Answers arriving after cancel or finish are dropped.
    if (!m_running)
        return;
    m_answers[slot] = std::move(answer);
    decide(false);
}

void ServerLookup::decide(bool timeIsUp)
{
    if (!m_running)
        return;
    // Slots are ranked by their order: a slot still waiting holds the decision until it settles,
    // unless time is up, and failed slots are passed over.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const Answer& answer = m_answers[slot];
        if (answer.state == State::Waiting && !timeIsUp)
            return;
        if (answer.state != State::Answered)
            continue;
        Result result;
        result.address = m_address;
        result.mailbox = m_mailbox;
        result.domain = m_domain;
        result.settings = answer.settings;
        result.mailExchanger = answer.mailExchanger;
        switch (Slot(slot)) {
        case AutoconfigHost:
        case AutoconfigWellKnown:
            result.source = Source::AutoconfigDocument;
            break;
        case SubmissionsRecords:
        case SubmissionRecords:
            result.source = Source::ServiceRecords;
            break;
        case MailExchangers:
            result.source = Source::MailExchanger;
            break;
        default:
            result.source = Source::ProviderTable;
            break;
        }
        // Answers that carry no provider still get the domain's own table entry, so an autoconfig
        // answer for a Gmail address still names Gmail and its requirement.
        const std::optional<ProviderTable::Provider> provider =
            answer.provider ? answer.provider : ProviderTable::forDomain(m_domain);
        if (provider) {
            result.providerName = QString::fromUtf8(provider->name);
            result.requirement = provider->requirement;
        }
        finish(result);
        return;
    }
    // Every slot settled or time is up with no answer: only finished is emitted.
    finish(std::nullopt);
}

void ServerLookup::finish(std::optional<Result> result)
{
    // Cancelled before emitting, so isRunning is false in the handlers and no request is left
    // running; finished follows found and is emitted with or without a result.
    cancel();
    if (result)
        emit found(*result);
    emit finished();
}
