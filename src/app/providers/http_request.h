#pragma once

#include "providers/http_response.h"
#include "providers/http_transfer_control.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

// One request and its options. The client's defaults stay untouched: what is
// set here applies to this request alone.
struct HttpRequest
{
    enum class ResponseType { text, json, bytes, stream };

    struct MultipartField
    {
        QString name;
        QByteArray data;  // or:
        QString filePath; // a file sent from disk
        QString fileName; // set for file parts
        QByteArray contentType;
    };

    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QList<MultipartField> multipart;
    ResponseType responseType = ResponseType::json;
    bool followRedirects = true;
    std::function<bool(int)> acceptStatus = [](int status) { return status >= 200 && status <= 299; };

    // Streamed bodies: the head as soon as it arrives, then the body's chunks.
    // A receiver that throws ends the transfer with that failure.
    std::function<void(const HttpResponse &head)> onHead;
    std::function<void(const QByteArray &chunk)> onData;
    qint64 readBufferSize = 0; // 0: unlimited

    // Bodies read whole (every one but a streamed body the request accepts)
    // longer than this fail the request. Backend answers are a few KiB; an
    // 8 MiB JSON text answer took 8 MB more while parsed (measured, Qt 6.4),
    // and an error body also ends up in the exception and the log.
    qint64 maxBodySize = defaultMaxBodySize;
    static constexpr qint64 defaultMaxBodySize = 8 * 1024 * 1024;

    QPointer<HttpTransferControl> control;

    static HttpRequest get(QUrl url) { return make("GET", std::move(url)); }
    static HttpRequest head(QUrl url) { return make("HEAD", std::move(url)); }
    static HttpRequest post(QUrl url) { return make("POST", std::move(url)); }
    static HttpRequest put(QUrl url) { return make("PUT", std::move(url)); }
    static HttpRequest deleteResource(QUrl url) { return make("DELETE", std::move(url)); }

    static HttpRequest make(QByteArray method, QUrl url)
    {
        HttpRequest request;
        request.method = std::move(method);
        request.url = std::move(url);
        return request;
    }

    HttpRequest &header(QByteArray name, QByteArray value)
    {
        headers.append({std::move(name), std::move(value)});
        return *this;
    }
    // A header whose value is absent is left out.
    HttpRequest &optionalHeader(QByteArray name, const QString &value)
    {
        return value.isEmpty() ? *this : header(std::move(name), value.toUtf8());
    }
    HttpRequest &jsonBody(const QByteArray &json)
    {
        body = json;
        return header("Content-Type", "application/json");
    }
    // Keys and values fully percent-encoded: a "+" in a token must not read as a blank.
    static QByteArray encodeItems(const QList<QPair<QString, QString>> &items)
    {
        QByteArrayList pairs;
        for (const auto &[key, value] : items)
            pairs << QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        return pairs.join('&');
    }
    HttpRequest &formBody(const QList<QPair<QString, QString>> &form)
    {
        body = encodeItems(form);
        return header("Content-Type", "application/x-www-form-urlencoded");
    }
    HttpRequest &query(const QList<QPair<QString, QString>> &items)
    {
        url.setQuery(QString::fromLatin1(encodeItems(items)), QUrl::StrictMode);
        return *this;
    }
    HttpRequest &expect(ResponseType type)
    {
        responseType = type;
        return *this;
    }
};
