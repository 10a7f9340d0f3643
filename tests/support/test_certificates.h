#pragma once

#include <QString>

// Certificates made fresh for the test run (by the openssl tool): a trusted
// test root with a server certificate for 127.0.0.1 and localhost, the same
// host under a root nobody trusts, and a certificate of the trusted root for
// another host name.
class TestCertificates
{
public:
    static const TestCertificates &get();

    QString trustedRoot; // PEM of the test root
    QString serverCert, serverKey;
    QString untrustedCert, untrustedKey;
    QString wrongHostCert, wrongHostKey;

private:
    TestCertificates() = default;
};
