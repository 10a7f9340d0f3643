#pragma once

#include "standin_account.h"
#include "standin_journal.h"
#include "standin_options.h"

#include <QHash>
#include <QUrl>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// Every backend of the customer build on loopback HTTPS (plain HTTP for the
// connectivity probe), at the addresses of the build value file: identity
// service with its sign-in page, regional login, integration service with
// the file service, metrics and logs per region, country lookup, and a CDN.
// Requests that break the contract are answered with 400 and journalled as
// "violation".
class StandinBackend
{
public:
    explicit StandinBackend(StandinOptions options);
    ~StandinBackend();
    StandinBackend(const StandinBackend &) = delete;
    StandinBackend &operator=(const StandinBackend &) = delete;

    // Binds every address and starts serving; throws std::runtime_error with
    // a one-line reason (a taken port, an address off loopback).
    void start();
    void stop();
    QStringList summary() const;

private:
    struct Region
    {
        QString name;
        QUrl integration;
        QString integrationAuth;
        QString hub;
    };
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    httplib::Server &server(const QUrl &address);
    void on(const QString &method, const QUrl &base, const QString &pattern, Handler handler);
    bool check(bool condition, const httplib::Request &request, httplib::Response &response, const QString &what);
    QString issue(const QString &prefix);
    QString gcidOfToken(const QString &token);

    void addSignInPage(const QUrl &identity);
    void addIdentity(const QUrl &identity);
    void addRegionalLogin(const QUrl &tesk);
    void addIntegration(const Region &region);
    void addMetrics(const QUrl &base, const QString &auth, const QString &region);
    void addLookups();
    void addCdn();

    void signInSubmitted(const httplib::Request &request, httplib::Response &response);
    void exchangeCode(const httplib::Request &request, httplib::Response &response);
    void exchangeRegionalCode(const httplib::Request &request, httplib::Response &response);
    void openSession(const Region &region, const httplib::Request &request, httplib::Response &response);
    void updatesByVin(const Region &region, const httplib::Request &request, httplib::Response &response,
                      bool engineering);
    void fileService(const Region &region, const httplib::Request &request, httplib::Response &response);
    void servePackage(const httplib::Request &request, httplib::Response &response);

    StandinOptions _options;
    StandinAccount _account;
    StandinJournal _journal;
    StandinAccount::Package _package;
    std::shared_ptr<const QByteArray> _packageBytes;
    QString _certificate, _key;
    QString _cdnBase;

    std::map<int, std::unique_ptr<httplib::Server>> _servers;
    std::map<int, QString> _schemes;
    std::vector<std::thread> _threads;

    std::mutex _mutex;
    struct Grant
    {
        QString redirectUri;
        bool used = false;
    };
    QHash<QString, Grant> _codes;           // authorisation code → grant
    QHash<QString, QString> _regionalCodes; // one-time regional code → customer
    QHash<QString, QString> _tokens;        // access token → customer
    QHash<QString, QString> _sessions;      // session id → customer
    int _tokenFailuresLeft = 0;
    int _sessionCount = 0;
    int _caseCount = 0;
    std::atomic<bool> _cutDone{false};
};
