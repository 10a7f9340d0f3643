/*
 * Stores each secret as the raw contents of its own file in one folder, and reports file errors as
 * CredentialStoreException.
 */
#include "service/box_store/key_file_credential_store.h"

#include "exceptions/credential_store_exception.h"
#include "utils/atomic_file.h"

#include <QDir>
#include <QFile>

KeyFileCredentialStore::KeyFileCredentialStore(QString folder) : _folder(std::move(folder)) {}

QString KeyFileCredentialStore::filePath(const QString &name) const
{
    return _folder + QDir::separator() + name + QStringLiteral(".key");
}

QCoro::Task<std::optional<QByteArray>> KeyFileCredentialStore::read(QString name)
{
    QFile file(filePath(name));
    // A missing file means that nothing is stored, which callers must be able to tell from a
    // failed read.
    if (!file.exists())
        co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw CredentialStoreException(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
    co_return file.readAll();
}

QCoro::Task<> KeyFileCredentialStore::write(QString name, QByteArray secret)
{
    if (!QDir().mkpath(_folder))
        throw CredentialStoreException(QStringLiteral("Cannot create %1").arg(_folder));
    try {
        writeFileAtomically(filePath(name), secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const AppException &e) {
        // Keeps callers to one exception type whichever step fails.
        throw CredentialStoreException(e.message());
    }
    // Without a co_return the body would not be a coroutine and could not return a Task.
    co_return;
}
