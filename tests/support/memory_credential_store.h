#pragma once

#include "service/box_store/credential_store.h"

#include <QHash>

// Credential store in memory; can be told to fail like an absent system store.
class MemoryCredentialStore : public CredentialStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString name) override;
    QCoro::Task<> write(QString name, QByteArray secret) override;

    QHash<QString, QByteArray> secrets;
    bool failing = false;
    int reads = 0;
    int writes = 0;
};
