/*
 * Serves secrets from a hash: a read finishes on a later turn of the event loop, a write within
 * the call.
 */
#include "memory_credential_store.h"

#include "exceptions/credential_store_exception.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

QCoro::Task<std::optional<QByteArray>> MemoryCredentialStore::read(QString name)
{
    ++reads;
    // Answer later, as a real store does.
    const auto keepAlive = shared_from_this();
    QTimer tick;
    tick.start(0);
    co_await tick;
    // Looked at after the wait, so a test can still switch failing on while a read is pending.
    if (failing)
        throw CredentialStoreException(QStringLiteral("No credential store available."));
    if (!secrets.contains(name))
        co_return std::nullopt;
    co_return secrets.value(name);
}

QCoro::Task<> MemoryCredentialStore::write(QString name, QByteArray secret)
{
    ++writes;
    if (failing)
        throw CredentialStoreException(QStringLiteral("No credential store available."));
    secrets.insert(name, secret);
    co_return;
}
