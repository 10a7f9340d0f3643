#pragma once

#include "service/box_store/credential_store.h"

// Secrets in files readable by the user alone, for machines without a
// credential store.
class KeyFileCredentialStore : public CredentialStore
{
public:
    explicit KeyFileCredentialStore(QString folder);

    QCoro::Task<std::optional<QByteArray>> read(QString name) override;
    QCoro::Task<> write(QString name, QByteArray secret) override;

    QString filePath(const QString &name) const;

private:
    QString _folder;
};
