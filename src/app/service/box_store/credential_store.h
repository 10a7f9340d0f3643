#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Keeps small secrets (the settings box key) outside the boxes.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;
    // None when nothing is stored under the name; throws when the store does not answer.
    virtual QCoro::Task<std::optional<QByteArray>> read(const QString &name) = 0;
    virtual QCoro::Task<> write(const QString &name, const QByteArray &secret) = 0;
};
