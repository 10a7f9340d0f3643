#pragma once

#include "providers/xelo_provider.h"

// The registry's factory for the shared backend client.
class RestClientXeloProvider
{
public:
    explicit RestClientXeloProvider(XeloProvider provider = XeloProvider()) : _provider(std::move(provider)) {}

    QCoro::Task<std::shared_ptr<HttpClient>> xelo() { return _provider.xelo(); }

private:
    XeloProvider _provider;
};
