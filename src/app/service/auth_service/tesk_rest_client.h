/*
 * Exchanges a request body for a token over a shared HTTP client.
 */
#pragma once

#include "data/tesk_request_body.h"
#include "data/tesk_token_response.h"
#include "providers/http_client.h"

#include <QCoro/QCoroTask>

#include <memory>

// The regional login service's REST endpoint. Failures: HttpException or
// DecodingException.
class TeskRestClient
{
public:
    TeskRestClient(std::shared_ptr<HttpClient> client, QString baseUrl)
        : _client(std::move(client)), _baseUrl(std::move(baseUrl))
    {
    }

    QCoro::Task<TeskTokenResponse> getToken(TeskRequestBody body);

private:
    std::shared_ptr<HttpClient> _client;
    // Paths that begin with a slash are appended directly, so it should not end in one.
    QString _baseUrl;
};
