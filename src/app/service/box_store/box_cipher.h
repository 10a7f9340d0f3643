#pragma once

#include <QByteArray>

// Authenticated encryption of a box's content (XSalsa20-Poly1305 with a
// fresh random nonce per write).
class BoxCipher
{
public:
    static constexpr int keyLength = 32;

    explicit BoxCipher(QByteArray key);

    static QByteArray generateKey();

    QByteArray encrypt(const QByteArray &plain) const;
    // Throws BoxStoreException when the content was not made with this key or was altered.
    QByteArray decrypt(const QByteArray &sealed) const;

private:
    QByteArray _key;
};
