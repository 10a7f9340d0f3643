/*
 * Checks that settings and the login token survive restarts, damaged files, a lost key and a
 * killed process. Most tests make an Installation, start one or more services over its data folder
 * and compare what a later start reads back. Each start builds a new box store, so values can
 * cross from one run to the next through the box files, and the encryption key through the
 * credential store they share. Further tests pin the byte layout of a token record and feed cut
 * records to the reader. The last one runs a separate writer program and kills it between or
 * during writes.
 */
#include "coro_test.h"
#include "service/box_store/auth_token_adapter.h"
#include "exceptions/box_store_exception.h"
#include "log_collector.h"
#include "memory_credential_store.h"
#include "service/box_store/box_reader.h"
#include "service/box_store/box_writer.h"
#include "service/box_store/fallback_credential_store.h"
#include "service/box_store/key_file_credential_store.h"
#include "service/tallo_service.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One "installation": a data folder and a credential store, from which any
// number of program runs (stores) can be started.
struct Installation
{
    QTemporaryDir dir;
    // Held by the installation and not by a run, so the key outlives each service, and tests can
    // count reads and writes or wipe the secrets between two starts.
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();

    // A subfolder that does not exist yet, so the first start has to create it.
    QString data() const { return dir.filePath(QStringLiteral("data")); }

    // Without an argument the run uses the in-memory credentials; a test passes its own store to
    // try another key source. The service comes back with init already awaited, so it can be used
    // at once.
    std::unique_ptr<TalloService> start(std::shared_ptr<CredentialStore> store = {})
    {
        auto boxes = std::make_shared<BoxStore>(store ? store : credentials);
        auto tallo = std::make_unique<TalloService>(boxes, data());
        await(tallo->init());
        return tallo;
    }
};

// A file that cannot be opened reads as empty. A test that checks for the absence of something
// must therefore check the size as well, or a missing file would pass.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const AuthToken kToken(QStringLiteral("GCID-4711-customer"), QStringLiteral("eyJhbGciOi.secret-access-token.sig"),
                       3599);

} // namespace

class TestTalloService : public QObject
{
    Q_OBJECT

private slots:
    void freshInstallation()
    {
        Installation install;
        auto tallo = install.start();
        QVERIFY(QFileInfo(install.data()).isDir());
        QCOMPARE(await(tallo->getPath()), std::nullopt);
        QCOMPARE(await(tallo->getKeepDownloadOption()), true);
        QCOMPARE(await(tallo->getAuthToken()), std::nullopt);
        QCOMPARE(await(tallo->getLastLogin()), std::nullopt);
        QVERIFY(tallo->keepDownload());
    }

    void valuesSurviveRestart()
    {
        Installation install;
        // A moment 100 seconds in the past, so a service that stored the current time instead of
        // the given one would be noticed.
        const QDateTime login = QDateTime::currentDateTime().addSecs(-100);
        {
            auto tallo = install.start();
            await(tallo->setPath(QStringLiteral("/home/ana/Downloads")));
            await(tallo->setKeepDownloadOption(false));
            await(tallo->setAuthToken(kToken));
            await(tallo->setLastLogin(login));
        }
        // The first service went out of scope with the block above, so these reads cannot be
        // served from its memory.
        auto tallo = install.start();
        QCOMPARE(await(tallo->getPath()), QStringLiteral("/home/ana/Downloads"));
        QCOMPARE(await(tallo->getKeepDownloadOption()), false);
        const auto token = await(tallo->getAuthToken());
        QVERIFY(token);
        QCOMPARE(token->gcid(), kToken.gcid());
        QCOMPARE(token->accessToken(), kToken.accessToken());
        QCOMPARE(token->expiresIn(), kToken.expiresIn());
        QCOMPARE(await(tallo->getLastLogin()), login);
        // QDateTime compares moments, not time zones, so the equality above would also hold for a
        // UTC value. The local form needs its own check.
        QCOMPARE(tallo->lastLogin()->timeSpec(), Qt::LocalTime);
        QCOMPARE(install.credentials->writes, 1); // one key, made once
    }

    void tokenIsNotReadableInBoxFile()
    {
        Installation install;
        auto tallo = install.start();
        await(tallo->setAuthToken(kToken));
        const QByteArray content = readAll(install.data() + QStringLiteral("/authentication.box"));
        // Guards the three negative checks below, which an empty or missing file would pass.
        QVERIFY(content.size() > 40);
        QVERIFY(!content.contains(kToken.accessToken().toUtf8()));
        QVERIFY(!content.contains(kToken.gcid().toUtf8()));
        QVERIFY(!content.contains("auth_token"));
        QVERIFY(!QFile::permissions(install.data() + QStringLiteral("/authentication.box"))
                     .testFlag(QFileDevice::ReadOther));
    }

    void deleteKeepsLastLogin()
    {
        Installation install;
        const QDateTime login(QDate(2026, 12, 1), QTime(10, 30));
        {
            auto tallo = install.start();
            await(tallo->setAuthToken(kToken));
            await(tallo->setLastLogin(login));
            // Deleting the token must leave the last login in place, in memory and in the file:
            // the restart below finds no token but the same login time.
            await(tallo->deleteAuthToken());
            QCOMPARE(tallo->authToken(), std::nullopt);
        }
        auto tallo = install.start();
        QCOMPARE(await(tallo->getAuthToken()), std::nullopt);
        QCOMPARE(await(tallo->getLastLogin()), login);
    }

    void everyOperationNotifiesOnlyItsOwnListeners()
    {
        Installation install;
        // Two objects over the same boxes: the store is set up once.
        auto sharedStore = std::make_shared<BoxStore>(install.credentials);
        TalloService first(sharedStore, install.data());
        await(first.init());
        // Not initialised itself: it works on the boxes that the first object's init has set up in
        // the shared store.
        TalloService second(sharedStore, install.data());

        QSignalSpy firstSpy(&first, &TalloService::changed);
        QSignalSpy secondSpy(&second, &TalloService::changed);
        await(first.setPath(QStringLiteral("/a")));
        await(first.setKeepDownloadOption(false));
        await(first.setAuthToken(kToken));
        await(first.setLastLogin(QDateTime::currentDateTime()));
        await(first.deleteAuthToken());
        // Five operations, five signals: four setters and the deletion. The second object stays
        // silent although the data under it has changed.
        QCOMPARE(firstSpy.count(), 5);
        QCOMPARE(secondSpy.count(), 0);
        // …and a later read through the other object sees the writes.
        QCOMPARE(await(second.getPath()), QStringLiteral("/a"));
        QCOMPARE(second.path(), QStringLiteral("/a"));
        // The awaited read brings the new path into the second object's own cached value, and that
        // gives its listeners one signal.
        QCOMPARE(secondSpy.count(), 1);
    }

    void closedBoxesReopenOnNextUse()
    {
        Installation install;
        auto tallo = install.start();
        await(tallo->setPath(QStringLiteral("/x")));
        await(tallo->setAuthToken(kToken));
        // The service is still in use after this. Both the plain settings box and the encrypted
        // token box must open again by themselves, without another init.
        tallo->closeAllBoxes();
        QCOMPARE(await(tallo->getPath()), QStringLiteral("/x"));
        QCOMPARE(await(tallo->getAuthToken()), kToken);
    }

    void concurrentFirstUseMakesOneKey()
    {
        Installation install;
        auto tallo = install.start();
        // Both calls are made before either is awaited, so they meet while the encrypted box is
        // not open yet. If each fetched the key for itself, two keys could be made and one of them
        // would not fit the file.
        auto a = tallo->setAuthToken(kToken);
        auto b = tallo->getLastLogin();
        await(std::move(a));
        await(std::move(b));
        QCOMPARE(install.credentials->writes, 1);
        QCOMPARE(install.credentials->reads, 1);
    }

    void lostKeyStartsAuthenticationAfresh()
    {
        Installation install;
        {
            auto tallo = install.start();
            await(tallo->setPath(QStringLiteral("/kept")));
            await(tallo->setAuthToken(kToken));
        }
        // The token box on disk stays as it is, but its key is gone. The box must start empty
        // instead of failing the start, and the settings box, which needs no key, must keep its
        // path.
        install.credentials->secrets.clear(); // e.g. the user reset the keyring
        auto tallo = install.start();
        QCOMPARE(await(tallo->getAuthToken()), std::nullopt);
        QCOMPARE(await(tallo->getPath()), QStringLiteral("/kept"));
        await(tallo->setAuthToken(kToken));
        // Reading through yet another start shows that the new key was stored along with the new
        // token; the running service alone could answer from memory.
        QCOMPARE(await(install.start()->getAuthToken()), kToken);
    }

    // A box whose file is damaged is kept aside under a dated name and starts
    // empty, plain or encrypted: one bad file must not stop every later start.
    void damagedBoxIsSetAside_data()
    {
        // An empty adapter table is enough, since this box holds just a string key and a string
        // value.
        TypeAdapterTable adapters;
        const QByteArray plain = Box::encode({{QStringLiteral("path"), QStringLiteral("/srv/maps")}}, adapters,
                                             std::nullopt);
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("settings: empty") << "settings" << QByteArray();
        QTest::newRow("settings: header cut") << "settings" << plain.left(5);
        QTest::newRow("settings: entries cut") << "settings" << plain.chopped(3);
        QTest::newRow("settings: not a box") << "settings" << QByteArray(R"({"path": "/srv/maps"})");
        // Keeps the first six bytes and then announces 0x7ffffff0 entries, 2147483632 in decimal,
        // with no data behind them. The reader has to notice the end of the data rather than
        // believe the count.
        QTest::newRow("settings: entry count past the end")
            << "settings" << plain.left(6) + QByteArray::fromHex("7ffffff0");
        // Swaps the single byte at index 5 for 1 and keeps the length, so a plain box claims to be
        // encrypted.
        QTest::newRow("settings: marked encrypted") << "settings" << plain.left(5) + '\x01' + plain.mid(6);
        // The content is a valid plain box, but the authentication box is expected to be
        // encrypted, so it counts as damaged there.
        QTest::newRow("authentication: not sealed") << "authentication" << plain;
    }

    void damagedBoxIsSetAside()
    {
        QFETCH(QString, box);
        QFETCH(QByteArray, content);
        Installation install;
        QVERIFY(QDir().mkpath(install.data()));
        QFile file(install.data() + "/" + box + ".box");
        // The damaged file is written before the service starts, so it is met when the box is
        // first opened.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();

        LogCollector logs;
        auto tallo = install.start();
        if (box == "settings") {
            QCOMPARE(await(tallo->getPath()), std::nullopt);
            QCOMPARE(await(tallo->getKeepDownloadOption()), true);
            await(tallo->setPath(QStringLiteral("/srv/new")));
            // A second start reads the new value while the first service is still alive, so it
            // must already be in the file. It also shows that the fresh box is readable and is not
            // set aside in its turn.
            QCOMPARE(await(install.start()->getPath()), QStringLiteral("/srv/new"));
        } else {
            QCOMPARE(await(tallo->getAuthToken()), std::nullopt);
            await(tallo->setAuthToken(kToken));
            QCOMPARE(await(install.start()->getAuthToken()), kToken);
        }
        const QStringList aside = QDir(install.data()).entryList({box + ".box.*"}, QDir::Files);
        // One file, not more: neither the later write nor the second start may set another one
        // aside. Its bytes must equal the damaged content, so nothing the user had is lost.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(install.data() + "/" + aside[0]), content);
        QVERIFY2(logs.lines().filter("WARNING BoxStore - Box " + box + " unreadable, set aside as " + aside[0]).size()
                     == 1,
                 qPrintable(logs.text()));
    }

    void withoutSystemStoreKeyGoesToPrivateFile()
    {
        Installation install;
        // The system store fails on use from here on, so the fallback store has to turn to the key
        // file.
        install.credentials->failing = true;
        auto keyFiles = std::make_shared<KeyFileCredentialStore>(install.data());
        auto store = std::make_shared<FallbackCredentialStore>(install.credentials, keyFiles);
        {
            auto tallo = install.start(store);
            await(tallo->setAuthToken(kToken));
        }
        const QString keyFile = keyFiles->filePath(QStringLiteral("box-key"));
        QCOMPARE(readAll(keyFile).size(), 32);
        // Masks out the owner's bits, whose exact value does not matter. Of the rest, no read or
        // write bit for group or others may be set.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                          | QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(keyFile) & others, QFileDevice::Permissions());
        // A new fallback object has no memory of the first run, so it must find the key in the
        // file again to decrypt the token.
        auto again = std::make_shared<FallbackCredentialStore>(install.credentials, keyFiles);
        QCOMPARE(await(install.start(again)->getAuthToken()), kToken);
    }

    void tokenRecordLayout()
    {
        TypeAdapterTable adapters;
        adapters.add(std::make_shared<AuthTokenAdapter>());
        BoxWriter writer(adapters);
        writer.writeValue(QVariant::fromValue(kToken));
        const QByteArray bytes = writer.bytes();
        // These four bytes are part of the file format. Changing one of them would make the boxes
        // of existing installations unreadable.
        QCOMPARE(quint8(bytes[0]), quint8(7)); // record
        QCOMPARE(quint8(bytes[1]), AuthTokenAdapter::kTypeId);
        QCOMPARE(quint8(bytes[2]), quint8(3)); // fields
        QCOMPARE(quint8(bytes[3]), quint8(0)); // gcid first

        // Fields may come in any order.
        BoxWriter shuffled(adapters);
        // Built by hand: record tag 7, type id 0, three fields, then index and value pairs in the
        // order 2, 1, 0. The reader must go by the index, so 60 ends up as the expiry although it
        // comes first.
        shuffled.writeByte(7);
        shuffled.writeByte(0);
        shuffled.writeByte(3);
        shuffled.writeByte(2);
        shuffled.writeValue(qint64(60));
        shuffled.writeByte(1);
        shuffled.writeValue(QStringLiteral("tok"));
        shuffled.writeByte(0);
        shuffled.writeValue(QStringLiteral("id"));
        BoxReader reader(shuffled.bytes(), adapters);
        QCOMPARE(reader.readValue().value<AuthToken>(), AuthToken(QStringLiteral("id"), QStringLiteral("tok"), 60));
    }

    void truncatedRecordFails_data()
    {
        // A positive number keeps that many leading bytes, a negative one drops that many from the
        // end. 3 leaves the tag, the type id and the field count; -1 loses just the last byte.
        QTest::addColumn<int>("cut");
        QTest::newRow("fields announced, none there") << 3;
        QTest::newRow("inside gcid") << 12;
        QTest::newRow("before last field") << -10;
        QTest::newRow("one byte short") << -1;
    }

    void truncatedRecordFails()
    {
        QFETCH(int, cut);
        TypeAdapterTable adapters;
        adapters.add(std::make_shared<AuthTokenAdapter>());
        BoxWriter writer(adapters);
        writer.writeValue(QVariant::fromValue(kToken));
        const QByteArray bytes = cut > 0 ? writer.bytes().left(cut) : writer.bytes().chopped(-cut);
        BoxReader reader(bytes, adapters);
        try {
            reader.readValue();
            QFAIL("a truncated record was read");
        } catch (const BoxStoreException &e) {
            // Every cut must end in this one error, not in a token with empty or default fields.
            QCOMPARE(e.message(), QStringLiteral("Not enough bytes available."));
        }
    }

    void tokenTextFormHidesAccessToken()
    {
        // The text form may end up in logs, so the access token is masked there. The JSON form
        // below keeps it, since a token must be rebuilt from it unchanged.
        QCOMPARE(kToken.toString(),
                 QStringLiteral("AuthToken(gcid: GCID-4711-customer, accessToken: <hidden>, expiresIn: 3599)"));
        QCOMPARE(AuthToken::fromJson(kToken.toJson()), kToken);
        QCOMPARE(kToken.toJson().keys(), (QStringList{"access_token", "expires_in", "gcid"}));
    }

    // A run killed in the middle of a write leaves the old or the new box,
    // never a broken one.
    void killedMidWriteLeavesIntactBoxes()
    {
        // Shared by the three rounds, so from the second round on the writer starts on boxes that
        // an earlier kill left behind.
        QTemporaryDir dir;
        for (int round = 0; round < 3; ++round) {
            QProcess writer;
            writer.setProgram(QStringLiteral(MIVRA_BOX_STORE_WRITER));
            writer.setArguments({dir.path()});
            writer.start();
            QVERIFY(writer.waitForStarted());
            qint64 last = 0;
            // Lets the writer get further each round before the kill: its reported number must
            // reach 5, then 10, then 15.
            while (last < 5 * (round + 1)) {
                QVERIFY(writer.waitForReadyRead(20000));
                const auto lines = writer.readAll().trimmed().split('\n');
                last = lines.last().toLongLong();
            }
            writer.kill(); // SIGKILL: no clean-up of any kind
            // The process must be gone before the folder is opened, or it could still be writing
            // while the boxes are read.
            QVERIFY(writer.waitForFinished());

            auto store = std::make_shared<BoxStore>(std::make_shared<KeyFileCredentialStore>(dir.path()));
            TalloService tallo(store, dir.path());
            await(tallo.init());
            const auto path = await(tallo.getPath());
            const auto token = await(tallo.getAuthToken());
            QVERIFY(path && token);
            // The number is the second component of the path: "/a/12/b" splits at the slashes into
            // an empty text, "a", "12" and "b", and index 2 gives 12.
            const qint64 pathValue = path->section(QLatin1Char('/'), 2, 2).toLongLong();
            // The writer may have finished further writes after its last report was read, so a
            // higher number is fine. A lower one would mean that a reported write was lost.
            QVERIFY2(pathValue >= last, qPrintable(QStringLiteral("%1 < %2").arg(pathValue).arg(last)));
            QVERIFY(token->expiresIn() >= last);
            // Number and gcid must come from the same write, and the access token must have its
            // full 65536 characters, so a mixture of two writes or a shortened one is caught.
            QCOMPARE(token->gcid(), QStringLiteral("gcid-%1").arg(token->expiresIn()));
            QCOMPARE(token->accessToken().size(), 64 * 1024);
        }
    }
};

QTEST_GUILESS_MAIN(TestTalloService)
#include "test_tallo_service.moc"
