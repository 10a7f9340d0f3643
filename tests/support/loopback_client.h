#pragma once

#include "coro_test.h"
#include "fake_proxy_channel.h"
#include "providers/xelo_provider.h"
#include "test_certificates.h"

#include <QProcessEnvironment>

#include <chrono>
#include <memory>

// A client as the program makes it, trusting the test root, with the platform
// proxy answer and environment a test chooses, and waits between retries
// recorded instead of slept.
struct LoopbackClient
{
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<QList<std::chrono::milliseconds>> waits;

    static LoopbackClient make(std::shared_ptr<PlatformProxyChannel> channel = std::make_shared<FakeProxyChannel>(),
                               QProcessEnvironment environment = QProcessEnvironment(),
                               QString roots = TestCertificates::get().trustedRoot)
    {
        XeloProvider provider(std::move(roots), std::move(channel), EnvironmentProxyRule(std::move(environment)));
        LoopbackClient client{await(provider.xelo()), std::make_shared<QList<std::chrono::milliseconds>>()};
        client.http->setSleeper([waits = client.waits](std::chrono::milliseconds wait) -> QCoro::Task<> {
            waits->append(wait);
            co_return;
        });
        return client;
    }
};
