/*
 * Forwards reads and writes to the preferred store until one throws, then repeats that same
 * operation on the fallback and sends later ones straight there. Nothing is copied between the two
 * stores on the switch.
 */
#include "service/box_store/fallback_credential_store.h"

FallbackCredentialStore::FallbackCredentialStore(std::shared_ptr<CredentialStore> preferred,
                                                 std::shared_ptr<CredentialStore> fallback)
    : _preferred(std::move(preferred)), _fallback(std::move(fallback)),
      _logger(Logger::get(QStringLiteral("CredentialStore")))
{
}

void FallbackCredentialStore::switchToFallback(const std::exception &error)
{
    // Operations that overlap on a failing store can each get here; the first alone logs.
    if (_usingFallback)
        return;
    _usingFallback = true;
    _logger.warning(QStringLiteral("System credential store unavailable, keeping the settings key in a private file."),
                    LogError(error));
}

QCoro::Task<std::optional<QByteArray>> FallbackCredentialStore::read(QString name)
{
    // The caller may drop its last reference while this coroutine is suspended.
    const auto keepAlive = shared_from_this();
    if (!_usingFallback) {
        try {
            auto reading = _preferred->read(name);
            // An empty result is an answer, not a failure, so it does not lead to the fallback.
            co_return co_await std::move(reading);
        } catch (const std::exception &e) {
            switchToFallback(e);
        }
    }
    auto reading = _fallback->read(name);
    co_return co_await std::move(reading);
}

QCoro::Task<> FallbackCredentialStore::write(QString name, QByteArray secret)
{
    const auto keepAlive = shared_from_this();
    if (!_usingFallback) {
        try {
            auto writing = _preferred->write(name, secret);
            co_await std::move(writing);
            co_return;
        } catch (const std::exception &e) {
            switchToFallback(e);
        }
    }
    auto writing = _fallback->write(name, secret);
    co_await std::move(writing);
}
