#pragma once

#include "exceptions/box_store_exception.h"
#include "service/box_store/box.h"
#include "service/box_store/credential_store.h"
#include "service/box_store/type_adapter_table.h"
#include "utils/logger.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// Named boxes in one folder. A box opens on first use and stays open until
// closeAll(). Encrypted boxes share one key kept in the credential store; a
// new key is made on first need. A box whose file is damaged (or sealed with a
// lost key) is set aside under a dated name and starts empty; one whose file
// cannot be read fails with BoxAccessException. Always held by a shared_ptr: a
// box being opened keeps its store alive.
class BoxStore : public std::enable_shared_from_this<BoxStore>
{
public:
    explicit BoxStore(std::shared_ptr<CredentialStore> credentials, QString keyName = QStringLiteral("box-key"));

    // Sets the folder (created when missing). Boxes open afterwards live there.
    void init(const QString &folder);
    bool isInitialized() const { return !_folder.isEmpty(); }
    const QString &folder() const { return _folder; }

    void registerAdapter(std::shared_ptr<TypeAdapter> adapter) { _adapters.add(std::move(adapter)); }
    const TypeAdapterTable &adapters() const { return _adapters; }

    QCoro::Task<Box *> openBox(QString name, bool encrypted = false);
    bool isOpen(const QString &name) const { return _boxes.contains(name); }
    void closeAll();

    QString boxPath(const QString &name) const;

private:
    QCoro::Task<QByteArray> encryptionKey();
    // The key, or none when the credential store failed (logged).
    QCoro::Task<> fetchKey(std::shared_ptr<QPromise<std::optional<QByteArray>>> promise);
    Box *openNow(const QString &name, std::optional<BoxCipher> cipher);
    // Renames the box's file to "<name>.box.damaged-<date>-<time>".
    void setAside(const QString &name, const BoxStoreException &error);

    std::shared_ptr<CredentialStore> _credentials;
    QString _keyName;
    QString _folder;
    TypeAdapterTable _adapters;
    QHash<QString, std::shared_ptr<Box>> _boxes;
    std::optional<QFuture<std::optional<QByteArray>>> _key;
    Logger &_logger;
};
