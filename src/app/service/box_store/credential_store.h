#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// Keeps small secrets (the settings box key) outside the boxes. Stores are
// shared: an operation may keep its store alive until it ends.
class CredentialStore : public std::enable_shared_from_this<CredentialStore>
{
public:
    virtual ~CredentialStore() = default;
    // None when nothing is stored under the name; throws when the store does not answer.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString name) = 0;
    virtual QCoro::Task<> write(QString name, QByteArray secret) = 0;
};
