/*
 * Makes throwaway certificates with the openssl command-line tool and hands out the paths of their
 * files. The first call of get() creates two roots and then the leaves signed with them, in one
 * temporary folder; later calls return the same set. A failing openssl command ends in an
 * exception.
 */
#include "test_certificates.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

namespace {

void run(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Also false when openssl could not be started, so a missing tool throws here too.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + arguments.join(' ').toStdString() + "\n"
                                 + openssl.readAllStandardError().toStdString());
}

void makeRoot(const QString &folder, const QString &name, const QString &commonName)
{
    // "-nodes" leaves the key unencrypted, so signing and the server need no passphrase. The
    // critical CA extensions let verifiers accept the root as an issuer.
    run(folder, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 name + ".key", "-out", name + ".pem", "-days", "3", "-subj", "/CN=" + commonName, "-addext",
                 "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

void makeLeaf(const QString &folder, const QString &name, const QString &root, const QString &altNames)
{
    QFile extensions(QDir(folder).filePath(name + ".ext"));
    extensions.open(QIODevice::WriteOnly);
    extensions.write(
        ("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + altNames + "\n").toUtf8());
    // Closed before openssl runs, so that the buffered text is in the file it reads.
    extensions.close();
    run(folder, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key",
                 "-out", name + ".csr", "-subj", "/CN=" + name});
    // The extensions are given at signing, since the request made above carries none.
    run(folder, {"x509", "-req", "-in", name + ".csr", "-CA", root + ".pem", "-CAkey", root + ".key", "-CAcreateserial",
                 "-out", name + ".pem", "-days", "3", "-extfile", name + ".ext"});
}

} // namespace

const TestCertificates &TestCertificates::get()
{
    static QTemporaryDir *dir = new QTemporaryDir; // removed at exit below
    static const TestCertificates certificates = [] {
        // Deleting the QTemporaryDir removes the folder, so the paths hold until the process
        // exits.
        std::atexit([] { delete dir; });
        const QString folder = dir->path();
        makeRoot(folder, "root", "Mivra Test Root");
        makeRoot(folder, "stranger", "Untrusted Test Root");
        makeLeaf(folder, "server", "root", "IP:127.0.0.1,DNS:localhost");
        // Each bad leaf fails for one reason: this one has the right names but the other root, the
        // next one the right root but a foreign name.
        makeLeaf(folder, "untrusted", "stranger", "IP:127.0.0.1,DNS:localhost");
        makeLeaf(folder, "wronghost", "root", "DNS:wrong.example");
        TestCertificates c;
        auto path = [&folder](const QString &file) { return QDir(folder).filePath(file); };
        c.trustedRoot = path("root.pem");
        c.serverCert = path("server.pem");
        c.serverKey = path("server.key");
        c.untrustedCert = path("untrusted.pem");
        c.untrustedKey = path("untrusted.key");
        c.wrongHostCert = path("wronghost.pem");
        c.wrongHostKey = path("wronghost.key");
        return c;
    }();
    return certificates;
}
