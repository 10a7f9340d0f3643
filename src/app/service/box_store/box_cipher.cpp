/*
 * Seals and opens box content with libsodium's secretbox. The constructor and generateKey start
 * the library first, so encrypt and decrypt can rely on it. The random nonce is stored in front of
 * the sealed data, where decrypt finds it again.
 */
#include "service/box_store/box_cipher.h"

#include "exceptions/box_store_exception.h"

#include <sodium.h>

namespace {
void ensureSodium()
{
    // A static local is initialised once, even with several threads. sodium_init returns 0 or 1 on
    // success and -1 on failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw BoxStoreException(QStringLiteral("The cryptography library could not start."));
}
} // namespace

BoxCipher::BoxCipher(QByteArray key) : _key(std::move(key))
{
    ensureSodium();
    // Checked here because libsodium receives only a pointer and reads a fixed 32 bytes.
    if (_key.size() != keyLength)
        throw BoxStoreException(QStringLiteral("Box key has the wrong length."));
}

QByteArray BoxCipher::generateKey()
{
    ensureSodium();
    // May start uninitialised since the key generator fills all keyLength bytes.
    QByteArray key(keyLength, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

QByteArray BoxCipher::encrypt(const QByteArray &plain) const
{
    // Layout is nonce (24 bytes), authentication tag (16), then ciphertext as long as the plain
    // text: 10 plain bytes give 50.
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(_key.constData()));
    return sealed;
}

QByteArray BoxCipher::decrypt(const QByteArray &sealed) const
{
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Keeps the subtraction below from going negative; exactly 40 bytes is valid and opens to
    // empty content.
    if (sealed.size() < overhead)
        throw BoxStoreException(QStringLiteral("Not enough bytes available."));
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // The length passed covers tag and ciphertext, without the nonce.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(_key.constData()))
        != 0)
        throw BoxStoreException(QStringLiteral("The box cannot be decrypted with the stored key."));
    return plain;
}
