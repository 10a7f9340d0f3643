#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

// An MD5 digest fed piece by piece (OpenSSL). A copy goes on from the same
// point; the digest so far can be read without ending the stream.
class Md5Stream
{
public:
    Md5Stream();
    Md5Stream(const Md5Stream &other);
    Md5Stream &operator=(const Md5Stream &other);
    Md5Stream(Md5Stream &&) noexcept = default;
    Md5Stream &operator=(Md5Stream &&) noexcept = default;
    ~Md5Stream();

    // False when the library has no MD5 to offer.
    bool isValid() const { return _valid; }
    void add(const char *data, qint64 size);
    // The 16 bytes of the digest of everything added so far.
    QByteArray digest() const;
    // Bytes added so far.
    qint64 length() const { return _length; }
    void reset();

private:
    struct Free
    {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> _context;
    qint64 _length = 0;
    bool _valid = false;
};
