/*
 * Keeps an OpenSSL digest context together with a flag for its state. A failed step clears the
 * flag, after which add() does nothing and digest() returns an empty array until reset() starts
 * afresh.
 */
#include "utils/md5_stream.h"

#include <openssl/evp.h>

void Md5Stream::Free::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

Md5Stream::Md5Stream() : _context(EVP_MD_CTX_new())
{
    reset();
}

Md5Stream::Md5Stream(const Md5Stream &other) : _context(EVP_MD_CTX_new()), _length(other._length)
{
    // A copy of an invalid stream is invalid too, though it takes over the length.
    _valid = _context && other._valid && EVP_MD_CTX_copy_ex(_context.get(), other._context.get()) == 1;
}

Md5Stream &Md5Stream::operator=(const Md5Stream &other)
{
    if (this != &other) {
        // The copy gets a context of its own; moving it in frees the one held before.
        Md5Stream copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Md5Stream::~Md5Stream() = default;

void Md5Stream::reset()
{
    _length = 0;
    _valid = _context && EVP_DigestInit_ex(_context.get(), EVP_md5(), nullptr) == 1;
}

void Md5Stream::add(const char *data, qint64 size)
{
    // Empty pieces are ignored, so neither the digest nor the length changes.
    if (!_valid || size <= 0)
        return;
    _valid = EVP_DigestUpdate(_context.get(), data, size_t(size)) == 1;
    _length += size;
}

QByteArray Md5Stream::digest() const
{
    if (!_valid)
        return {};
    // Ending a copy leaves this stream open for more.
    std::unique_ptr<evp_md_ctx_st, Free> ending(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ending || EVP_MD_CTX_copy_ex(ending.get(), _context.get()) != 1
        || EVP_DigestFinal_ex(ending.get(), digest, &length) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}
