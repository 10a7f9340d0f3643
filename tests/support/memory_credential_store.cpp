#include "memory_credential_store.h"

#include "exceptions/credential_store_exception.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

QCoro::Task<std::optional<QByteArray>> MemoryCredentialStore::read(const QString &name)
{
    ++reads;
    // Answer later, as a real store does.
    QTimer tick;
    tick.start(0);
    co_await tick;
    if (failing)
        throw CredentialStoreException(QStringLiteral("No credential store available."));
    if (!secrets.contains(name))
        co_return std::nullopt;
    co_return secrets.value(name);
}

QCoro::Task<> MemoryCredentialStore::write(const QString &name, const QByteArray &secret)
{
    ++writes;
    if (failing)
        throw CredentialStoreException(QStringLiteral("No credential store available."));
    secrets.insert(name, secret);
    co_return;
}
