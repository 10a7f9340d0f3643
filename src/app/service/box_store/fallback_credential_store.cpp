#include "service/box_store/fallback_credential_store.h"

FallbackCredentialStore::FallbackCredentialStore(std::shared_ptr<CredentialStore> preferred,
                                                 std::shared_ptr<CredentialStore> fallback)
    : _preferred(std::move(preferred)), _fallback(std::move(fallback)),
      _logger(Logger::get(QStringLiteral("CredentialStore")))
{
}

void FallbackCredentialStore::switchToFallback(const std::exception &error)
{
    if (_usingFallback)
        return;
    _usingFallback = true;
    _logger.warning(QStringLiteral("System credential store unavailable, keeping the settings key in a private file."),
                    LogError(error));
}

QCoro::Task<std::optional<QByteArray>> FallbackCredentialStore::read(const QString &name)
{
    if (!_usingFallback) {
        try {
            co_return co_await _preferred->read(name);
        } catch (const std::exception &e) {
            switchToFallback(e);
        }
    }
    co_return co_await _fallback->read(name);
}

QCoro::Task<> FallbackCredentialStore::write(const QString &name, const QByteArray &secret)
{
    if (!_usingFallback) {
        try {
            co_await _preferred->write(name, secret);
            co_return;
        } catch (const std::exception &e) {
            switchToFallback(e);
        }
    }
    co_await _fallback->write(name, secret);
}
