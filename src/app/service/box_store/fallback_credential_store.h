#pragma once

#include "service/box_store/credential_store.h"
#include "utils/logger.h"

#include <memory>

// Uses the preferred store while it answers; once it fails, says so once in
// the log and keeps to the fallback for the rest of the run.
class FallbackCredentialStore : public CredentialStore
{
public:
    FallbackCredentialStore(std::shared_ptr<CredentialStore> preferred, std::shared_ptr<CredentialStore> fallback);

    QCoro::Task<std::optional<QByteArray>> read(QString name) override;
    QCoro::Task<> write(QString name, QByteArray secret) override;

private:
    void switchToFallback(const std::exception &error);

    std::shared_ptr<CredentialStore> _preferred;
    std::shared_ptr<CredentialStore> _fallback;
    bool _usingFallback = false;
    Logger &_logger;
};
