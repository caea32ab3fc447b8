#pragma once

#include "ProviderTable.h"
#include "SubmissionSettings.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class QDnsLookup;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Finds a mail address's submission server: from the domain's autoconfig
// document, its SRV records, a mail exchanger run by a known provider, or the
// known providers' own domains, in that order. All sources are asked at once
// and the first in that order that answers wins; after TimeLimitMilliseconds
// the best answer so far does. Everything waits in Qt's own threads and the
// event loop, never on the GUI thread. Only the domain's own hosts and the
// system's resolver are asked.
class ServerLookup : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeLimitMilliseconds = 3000;

    enum class Source {
        AutoconfigDocument,
        ServiceRecords,
        MailExchanger,
        ProviderTable,
    };

    struct Result {
        QString address; // as the sender box held it
        QString mailbox; // the address alone: "ann@example.org"
        QString domain;
        Source source = Source::ProviderTable;
        SubmissionSettings settings;
        QString mailExchanger; // for Source::MailExchanger
        QString providerName;  // when the provider is known, whatever the source
        ProviderTable::Requirement requirement = ProviderTable::Requirement::Nothing;
    };

    explicit ServerLookup(QObject* parent = nullptr);
    ~ServerLookup() override;

    // The address alone of a sender box's text ("Ann <ann@example.org>"),
    // or empty when it is no address.
    static QString mailboxOf(const QString& address);
    // The domain of a sender address ("Ann <ann@example.org>" too), in
    // lower case, or empty when the text is no address.
    static QString domainOf(const QString& address);

    // Starts over for this address; a lookup still running is dropped.
    void start(const QString& address);
    // Drops the running lookup: no signal follows.
    void cancel();
    bool isRunning() const;

signals:
    void found(const ServerLookup::Result& result);
    // After found(), or when nothing was found in time.
    void finished();

private:
    // The sources in their order of precedence.
    enum Slot {
        AutoconfigHost,
        AutoconfigWellKnown,
        SubmissionsRecords,
        SubmissionRecords,
        MailExchangers,
        OwnDomain,
        SlotCount
    };
    enum class State { Waiting, Failed, Answered };
    struct Answer {
        State state = State::Waiting;
        SubmissionSettings settings;
        QString mailExchanger;
        std::optional<ProviderTable::Provider> provider;
    };

    void askAutoconfig(Slot slot, const QString& url);
    void askServiceRecords(Slot slot, const QString& name, bool implicitTls);
    void askMailExchangers();
    void autoconfigFinished(Slot slot, QNetworkReply* reply);
    void serviceRecordsFinished(Slot slot, QDnsLookup* lookup, bool implicitTls);
    void mailExchangersFinished(QDnsLookup* lookup);
    void settle(Slot slot, Answer answer);
    // Announces the first answer in order once every source before it has
    // failed, or at the time limit the first answer there is.
    void decide(bool timeIsUp);
    void finish(std::optional<Result> result);

    QNetworkAccessManager* m_network = nullptr;
    // The parent of one start's requests; dropped with them.
    QObject* m_round = nullptr;
    QTimer* m_timeLimit = nullptr;
    std::array<Answer, SlotCount> m_answers{};
    QString m_address;
    QString m_mailbox;
    QString m_domain;
    bool m_running = false;
};
