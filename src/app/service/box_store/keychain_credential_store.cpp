/*
 * Runs one QtKeychain job for each operation and waits for its finished signal, at most for the
 * given timeout. Job errors and a missed deadline both become CredentialStoreException, so a
 * wrapper such as FallbackCredentialStore can react to either.
 */
#include "service/box_store/keychain_credential_store.h"

#include "exceptions/credential_store_exception.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

KeychainCredentialStore::KeychainCredentialStore(QString service, std::chrono::milliseconds timeout)
    : _service(std::move(service)), _timeout(timeout)
{
}

// A job deletes itself once finished, also when nobody waits for it any more.
QCoro::Task<std::optional<QByteArray>> KeychainCredentialStore::read(QString name)
{
    auto *job = new QKeychain::ReadPasswordJob(_service);
    job->setAutoDelete(true);
    job->setKey(name);
    job->start();
    auto finishing = qCoro(job, &QKeychain::Job::finished, _timeout);
    // Empty on timeout; the job may then delete itself at any moment, so only a finished one is
    // looked at below.
    const auto finished = co_await std::move(finishing);
    if (!finished)
        throw CredentialStoreException(QStringLiteral("The credential store did not answer in time."));
    // Tested before the general error check because a missing entry is a normal outcome of a first
    // read.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw CredentialStoreException(job->errorString());
    co_return job->binaryData();
}

QCoro::Task<> KeychainCredentialStore::write(QString name, QByteArray secret)
{
    auto *job = new QKeychain::WritePasswordJob(_service);
    job->setAutoDelete(true);
    job->setKey(name);
    job->setBinaryData(secret);
    job->start();
    auto finishing = qCoro(job, &QKeychain::Job::finished, _timeout);
    const auto finished = co_await std::move(finishing);
    // Only the wait ends here; the job is not cancelled, so the secret may still be stored later.
    if (!finished)
        throw CredentialStoreException(QStringLiteral("The credential store did not answer in time."));
    if (job->error() != QKeychain::NoError)
        throw CredentialStoreException(job->errorString());
}
