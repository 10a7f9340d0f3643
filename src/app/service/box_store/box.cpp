/*
 * Keeps a box's entries in memory and mirrors them to one file. The constructor loads the file
 * through decode, and put and remove write a changed copy through encode before adopting it. The
 * file is a plain header of magic, version and flags, followed by the payload, which is sealed
 * when there is a cipher.
 */
#include "service/box_store/box.h"

#include "exceptions/box_access_exception.h"
#include "service/box_store/box_reader.h"
#include "service/box_store/box_writer.h"
#include "utils/atomic_file.h"

#include <QFile>

namespace {
const QByteArray kMagic = QByteArrayLiteral("MVBX");
constexpr quint8 kVersion = 1;
constexpr quint8 kEncrypted = 1;
} // namespace

Box::Box(QString name, QString path, const TypeAdapterTable &adapters, std::optional<BoxCipher> cipher)
    : _name(std::move(name)), _path(std::move(path)), _adapters(adapters), _cipher(std::move(cipher))
{
    QFile file(_path);
    // A missing file means an empty box; no file is created until the first put.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw BoxAccessException(_path, file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw BoxAccessException(_path, file.errorString());
    _entries = decode(content, _adapters, _cipher);
}

QByteArray Box::encode(const QMap<QString, QVariant> &entries, const TypeAdapterTable &adapters,
                       const std::optional<BoxCipher> &cipher)
{
    BoxWriter payload(adapters);
    // The count comes first because decode relies on it to know how many pairs to read.
    payload.writeUint32(quint32(entries.size()));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        payload.writeString(it.key());
        payload.writeValue(it.value());
    }
    // The header stays unencrypted so that decode can check it before using the key. An empty box
    // without a cipher takes 10 bytes: 4 magic, 1 version, 1 flags and 4 for the zero count.
    QByteArray content = kMagic;
    content.append(char(kVersion));
    content.append(char(cipher ? kEncrypted : 0));
    content.append(cipher ? cipher->encrypt(payload.bytes()) : payload.bytes());
    return content;
}

QMap<QString, QVariant> Box::decode(const QByteArray &content, const TypeAdapterTable &adapters,
                                    const std::optional<BoxCipher> &cipher)
{
    // Four magic bytes plus version and flags make 6, so the size check also covers content[4] and
    // content[5].
    const qsizetype header = kMagic.size() + 2;
    if (content.size() < header || !content.startsWith(kMagic) || quint8(content[4]) != kVersion)
        throw BoxStoreException(QStringLiteral("Not a box file."));
    const bool encrypted = (quint8(content[5]) & kEncrypted) != 0;
    if (encrypted != cipher.has_value())
        throw BoxStoreException(encrypted ? QStringLiteral("The box is encrypted.")
                                          : QStringLiteral("The box is not encrypted."));
    // Kept in a named variable because BoxReader holds only a reference to the bytes.
    const QByteArray payload = cipher ? cipher->decrypt(content.mid(header)) : content.mid(header);

    BoxReader reader(payload, adapters);
    QMap<QString, QVariant> entries;
    const quint32 count = reader.readUint32();
    for (quint32 i = 0; i < count; ++i) {
        // Read in its own statement: both reads advance the same offset, and the order in which
        // function arguments are evaluated is not fixed.
        const QString key = reader.readString();
        entries.insert(key, reader.readValue());
    }
    return entries;
}

void Box::put(const QString &key, const QVariant &value)
{
    // The change is made on a copy and adopted only after the write, so an exception while
    // encoding or writing leaves the entries in memory as they were.
    auto entries = _entries;
    entries.insert(key, value);
    writeFileAtomically(_path, encode(entries, _adapters, _cipher));
    _entries = std::move(entries);
}

void Box::remove(const QString &key)
{
    // An absent key causes no write.
    if (!_entries.contains(key))
        return;
    auto entries = _entries;
    entries.remove(key);
    writeFileAtomically(_path, encode(entries, _adapters, _cipher));
    _entries = std::move(entries);
}
