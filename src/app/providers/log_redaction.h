#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// What of an exchange may go into a log: signed CDN addresses carry tokens in
// their query, and cookies are credentials.
namespace LogRedaction {

// The address without user info, query or fragment.
QString address(const QUrl &url);

// Answer headers as "Name: value" lines, without Set-Cookie and with the
// Location address's query left out.
QString headers(const QList<QPair<QByteArray, QByteArray>> &headers);

} // namespace LogRedaction
