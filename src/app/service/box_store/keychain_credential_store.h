#pragma once

#include "service/box_store/credential_store.h"

#include <chrono>

// The operating system's credential store (Secret Service, Keychain,
// Credential Manager) through QtKeychain.
class KeychainCredentialStore : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QCoro::Task<std::optional<QByteArray>> read(QString name) override;
    QCoro::Task<> write(QString name, QByteArray secret) override;

private:
    QString _service;
    std::chrono::milliseconds _timeout;
};
