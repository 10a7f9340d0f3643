/*
 * Checks how catalogue, session, metric and log records are decoded from JSON and written back as
 * JSON or text. Many tests start from one sample answer on disk and damage it, either by removing
 * a key from the parsed object or by replacing text in the raw bytes, and then expect a
 * DecodingException. Slots ending in _data fill a table, and Qt Test runs the slot of the same
 * name once per row. The replacements look for exact text, so the sample's values, spacing and
 * line breaks are part of what the tests depend on.
 */
#include "data/full_updates.h"
#include "data/log_response.h"
#include "data/metric_request.h"
#include "data/mivra_session.h"
#include "data/vuro_request_body.h"
#include "data/full_updates_request_body.h"
#include "exceptions/decoding_exception.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// A backend answer with every field, and extra keys the program ignores.
QByteArray sample()
{
    // The folder is joined to the file name by literal concatenation, so the macro has to expand
    // to a string literal and not to a variable.
    QFile file(QStringLiteral(MIVRA_TEST_DATA_DIR "/full_updates_sample.json"));
    // qFatal ends the whole program, so an unreadable sample stops the run before other tests go
    // on with empty JSON.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample");
    return file.readAll();
}

QJsonObject object(const QByteArray &json)
{
    // Text that does not parse gives a null document, and object() then returns an empty object.
    // Broken JSON therefore looks like an object with no keys, which wrongValues has to rule out
    // first.
    return QJsonDocument::fromJson(json).object();
}

// Returns a copy of the object with one key removed. "headUnit" names a top-level key and
// "zun/value" a key inside zun; with another prefix, as in "update/url", the key is taken from the
// first entry of fullUpdates. A key that is not there is removed without complaint, so a mistyped
// path leaves the object whole.
QJsonObject without(QJsonObject json, const QString &path)
{
    const QStringList parts = path.split('/');
    if (parts.size() == 1) {
        json.remove(path);
        return json;
    }
    if (parts[0] == "zun") {
        // toObject() gives a copy, so the shortened object has to be stored back under "zun" or
        // the removal is lost.
        QJsonObject zun = json["zun"].toObject();
        zun.remove(parts[1]);
        json["zun"] = zun;
    } else {
        // Two levels are copied here, the array and its first entry, and both have to be written
        // back, the inner one first.
        QJsonArray updates = json["fullUpdates"].toArray();
        QJsonObject first = updates[0].toObject();
        first.remove(parts[1]);
        updates[0] = first;
        json["fullUpdates"] = updates;
    }
    return json;
}

} // namespace

class TestCatalogueRecords : public QObject
{
    Q_OBJECT

private slots:
    void decodesUpdates()
    {
        const auto updates = FullUpdates::fromJson(object(sample()));
        QCOMPARE(updates.headUnit(), HeadUnit::kamet21);
        QCOMPARE(updates.zun().inputMode(), InputMode::usb);
        // The value comes back as the text that was sent; it is checked on decoding but not
        // replaced by its decoded bytes.
        QCOMPARE(updates.zun().value(), QStringLiteral("U0VDUkVU"));
        QCOMPARE(updates.fullUpdates().size(), 1);
        QCOMPARE(updates.fullUpdates()[0].contentLength(), 3000000000LL); // beyond 32 bits
        // The round trip finds a field that toJson leaves out or writes wrongly, as far as the
        // equality operator compares that field.
        QCOMPARE(updates, FullUpdates::fromJson(object(updates.toJson())));
    }

    void requiredKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        // For top-level keys the path and the key expected in the message are the same text.
        for (const auto *key : {"zun", "fullUpdates", "fileStorageType", "headUnit"})
            QTest::newRow(key) << QString(key) << QString(key);
        // filePath is left out of this list because it may be absent, which optionalKeys checks.
        for (const auto *key : {"inputMode", "an", "ui", "value", "type"})
            QTest::newRow(qPrintable(QStringLiteral("zun/") + key)) << QStringLiteral("zun/") + key << QString(key);
        for (const auto *key : {"name", "fileName", "url", "contentLength", "checksum", "newer"})
            QTest::newRow(qPrintable(QStringLiteral("update/") + key))
                << QStringLiteral("update/") + key << QString(key);
    }

    void requiredKeys()
    {
        QFETCH(QString, path);
        QFETCH(QString, key);
        try {
            FullUpdates::fromJson(without(object(sample()), path));
            QFAIL("decoded without a required key");
        } catch (const DecodingException &e) {
            // The quotes are part of the search. Without them the key "an" would be found in the
            // word "Cannot" that opens the message, and its row would pass whatever key was
            // reported.
            QVERIFY2(e.message().contains('"' + key + '"'), qPrintable(e.message()));
        }
    }

    // Each row swaps one piece of the raw sample for a value that is still valid JSON but must be
    // refused by the decoder.
    void wrongValues_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("unknown head unit") << QByteArray("\"KAMET_21\"") << QByteArray("\"KAMET_99\"");
        QTest::newRow("unknown input mode") << QByteArray("\"USB\"") << QByteArray("\"BLUETOOTH\"");
        QTest::newRow("length as text") << QByteArray("3000000000") << QByteArray("\"3000000000\"");
        QTest::newRow("fractional length") << QByteArray("3000000000") << QByteArray("3000000000.5");
        QTest::newRow("negative length") << QByteArray("3000000000") << QByteArray("-1");
        // This is 2^53 + 1, the first whole number a double cannot hold. Read as a double it
        // becomes 9007199254740992, so accepting it would give a wrong length without notice.
        QTest::newRow("length beyond 2^53") << QByteArray("3000000000") << QByteArray("9007199254740993");
        QTest::newRow("length beyond 64 bits") << QByteArray("3000000000") << QByteArray("1e30");
        QTest::newRow("empty activation code") << QByteArray("\"U0VDUkVU\"") << QByteArray("\"\"");
        // The doubled backslash puts the JSON escape \n into the text, so the decoded value is a
        // blank and a line feed. A raw line feed inside a JSON string would not parse.
        QTest::newRow("blank activation code") << QByteArray("\"U0VDUkVU\"") << QByteArray("\" \\n\"");
        QTest::newRow("activation code of type ZUN not Base64")
            << QByteArray("\"U0VDUkVU\"") << QByteArray("\"n0t b@se64\"");
        QTest::newRow("newer as text") << QByteArray("\"newer\": true") << QByteArray("\"newer\": \"true\"");
        // This replacement only opens an object around the list; wrongValues adds the closing
        // brace.
        QTest::newRow("list as object") << QByteArray("\"fullUpdates\": [") << QByteArray("\"fullUpdates\": {\"a\":[");
    }

    void wrongValues()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray json = sample();
        json.replace(from, to);
        // Closes the object that the "list as object" row opened. The search text includes the
        // sample's line break and its indent of two blanks, so reformatting the sample breaks this
        // row.
        if (from.startsWith("\"fullUpdates\""))
            json.replace("],\n  \"fileStorageType\"", "]},\n  \"fileStorageType\"");
        // If a replacement broke the syntax, object() would return an empty object and the decoder
        // would throw for absent keys, passing the row for the wrong reason. A replacement that
        // found nothing shows itself on the next line, since the unchanged sample decodes.
        QVERIFY(!QJsonDocument::fromJson(json).isNull());
        QVERIFY_THROWS_EXCEPTION(DecodingException, FullUpdates::fromJson(object(json)));
    }

    // The limit is inclusive: 9007199254740992 decodes and 9007199254740993 is refused. What
    // counts is the number and not its spelling, so 3e9 decodes to 3000000000.
    void integersUpTo2To53_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<qint64>("value"); // -1: refused
        QTest::newRow("beyond 32 bits") << QByteArray("3000000000") << qint64(3000000000LL);
        QTest::newRow("2^53") << QByteArray("9007199254740992") << qint64(9007199254740992LL);
        QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << qint64(-1);
        QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807") << qint64(-1);
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551616") << qint64(-1);
        QTest::newRow("exponent") << QByteArray("3e9") << qint64(3000000000LL);
        QTest::newRow("huge exponent") << QByteArray("1e300") << qint64(-1);
        QTest::newRow("negative") << QByteArray("-1") << qint64(-1);
    }

    void integersUpTo2To53()
    {
        QFETCH(QByteArray, number);
        QFETCH(qint64, value);
        QByteArray json = sample();
        // Works on the raw bytes because a number put in through QJsonValue would no longer have
        // the spelling under test, such as 3e9.
        json.replace("3000000000", number);
        if (value < 0) {
            try {
                FullUpdates::fromJson(object(json));
                QFAIL("decoded");
            } catch (const DecodingException &e) {
                // The start of the message ties the refusal to contentLength; an exception about
                // another key would not pass.
                QVERIFY2(e.message().startsWith("Cannot decode FullUpdate: key \"contentLength\""),
                         qPrintable(e.message()));
            }
            return;
        }
        QCOMPARE(FullUpdates::fromJson(object(json)).fullUpdates()[0].contentLength(), value);
    }

    // Together the rows show that the input mode decides how strict the value check is. USB needs
    // a value that is not blank, and Base64 if the type is ZUN; HMI needs one that is not blank;
    // NONE accepts an empty one.
    void activationRecords_data()
    {
        QTest::addColumn<QString>("inputMode");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decodedType"); // empty: refused
        QTest::newRow("type with a trailing blank") << "USB"
                                                    << "ZUN "
                                                    << "U0VDUkVU"
                                                    << "ZUN";
        // The type keeps its lower case, and the line feed at the end of the value is accepted and
        // kept.
        QTest::newRow("type in lower case") << "USB"
                                            << "zun"
                                            << "U0VDUkVU\n"
                                            << "zun";
        QTest::newRow("text type") << "USB"
                                   << "TXT"
                                   << "plain code"
                                   << "TXT";
        QTest::newRow("typed on the head unit") << "HMI"
                                                << "ZUN"
                                                << "1234-5678"
                                                << "ZUN";
        QTest::newRow("no code needed") << "NONE"
                                        << "ZUN"
                                        << ""
                                        << "ZUN";
        QTest::newRow("empty for the stick") << "USB"
                                             << "TXT"
                                             << ""
                                             << "";
        QTest::newRow("empty for the head unit") << "HMI"
                                                 << "ZUN"
                                                 << "  "
                                                 << "";
        // The blank after ZUN does not avoid the Base64 check, so the type is trimmed before it is
        // compared.
        QTest::newRow("not Base64 with a trailing blank in the type") << "USB"
                                                                      << "ZUN "
                                                                      << "n0t b@se64"
                                                                      << "";
    }

    void activationRecords()
    {
        QFETCH(QString, inputMode);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, decodedType);
        // filePath is left out, which is allowed, so the "value" key stays the only reason for a
        // refusal.
        const QJsonObject json{{"inputMode", inputMode}, {"an", "AN"}, {"ui", "UI"}, {"value", value}, {"type", type}};
        if (decodedType.isEmpty()) {
            try {
                Zun::fromJson(json);
                QFAIL("decoded");
            } catch (const DecodingException &e) {
                QVERIFY2(e.message().startsWith("Cannot decode Zun: key \"value\" is "), qPrintable(e.message()));
            }
            return;
        }
        const Zun zun = Zun::fromJson(json);
        QCOMPARE(zun.type(), decodedType);
        // Only the type is trimmed. The value is compared with the untouched input, so
        // "U0VDUkVU\n" has to keep its line feed.
        QCOMPARE(zun.value(), value);
    }

    void optionalKeys()
    {
        // An empty and a null QString compare equal, so this accepts either for the absent path.
        const auto updates = FullUpdates::fromJson(without(object(sample()), "zun/filePath"));
        QCOMPARE(updates.zun().filePath(), QString());
        const auto session = MivraSession::fromJson(object(R"({"sessionId": "s-1", "vehicles": []})"));
        QVERIFY(session.vehicles().isEmpty());
        const auto withCar = MivraSession::fromJson(object(
            R"({"sessionId": "s", "vehicles": [{"vin": "V1", "brand": "ORVO", "modelName": "3", "colour": "red"}]})"));
        // The unknown key "colour" is ignored, and the absent image address equals the default of
        // the three-argument constructor.
        QCOMPARE(withCar.vehicles()[0], Vehicle("V1", "ORVO", "3"));
    }

    // QJsonObject keeps its keys sorted, so it would put sessionUid before token and vin. The
    // expected bytes need toJson to write the keys in the listed order itself.
    void jsonKeepsListedOrder()
    {
        QCOMPARE(VuroRequestBody({"g", "MARKET", "t"}).toJson(),
                 QByteArray(R"({"gcid":"g","hub":"MARKET","token":"t"})"));
        QCOMPARE(FullUpdatesRequestBody({"g", "t", "V", "s"}).toJson(),
                 QByteArray(R"({"gcid":"g","token":"t","vin":"V","sessionUid":"s"})"));
        QVERIFY(FullUpdates::fromJson(object(sample())).toJson().startsWith(R"({"zun":{"inputMode":"USB","filePath")"));
    }

    void textForms()
    {
        const auto updates = FullUpdates::fromJson(object(sample()));
        const QString text = updates.toString();
        QVERIFY(text.startsWith("FullUpdates(zun: Zun(inputMode: USB, filePath: /ACT/zun.bin, an: AN-1, ui: UI-1, "
                                "value: <hidden>, type: ZUN), fullUpdates: [FullUpdate(name: Map EU 2025-10"));
        QVERIFY(!text.contains("U0VDUkVU")); // activation codes stay out of logs
        QVERIFY(text.endsWith("fileStorageType: AKAMAI, headUnit: KAMET_21)"));
        // A field without a value is still printed with its name, so the text ends in "imageUrl:
        // ".
        QCOMPARE(Vehicle("V", "ORVO", "3").toString(), "Vehicle(vin: V, brand: ORVO, modelName: 3, imageUrl: )");
        QCOMPARE(LogResponse("c-9", "OPEN").toString(), "LogResponse(caseId: c-9, status: OPEN)");
    }

    void metricRequests()
    {
        // A default QJsonValue is null, and the key is written with null and not left out.
        QCOMPARE(MetricRequest("mivra_brand", QJsonValue()).toJson(),
                 QByteArray(R"({"name":"mivra_brand","value":null})"));
        QCOMPARE(MetricRequest("m", 404).toJson(), QByteArray(R"({"name":"m","value":404})"));
        QCOMPARE(MetricRequest("m", "ok").toString(), "MetricRequest(name: m, value: ok)");
        // Numbers compare by value whether they were given as int or double, while the text "1" on
        // the next line stays different from the number 1.
        QCOMPARE(MetricRequest("m", 1), MetricRequest("m", 1.0));
        QVERIFY(MetricRequest("m", "1") != MetricRequest("m", 1));
        // Equal requests must have equal hashes, or lookups in a QSet or QHash would miss them.
        QCOMPARE(qHash(MetricRequest("m", 1)), qHash(MetricRequest("m", 1)));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueRecords)
#include "test_catalogue_records.moc"
