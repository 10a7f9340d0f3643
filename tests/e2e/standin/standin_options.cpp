/*
 * Builds the backend's settings in one pass: parse() reads the command line, loads the build value
 * file through readValues() and checks the brand and the numbers that must be exact. The loaded
 * map travels inside the returned struct, where value() looks keys up later. Bad input found here
 * ends in fail(), which throws; errors the Qt parser finds itself end the process instead.
 */
#include "standin_options.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include <stdexcept>

namespace {

// [[noreturn]] matters to callers such as value(), which dereferences its iterator right after the
// check and relies on control not coming back.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

QMap<QString, QString> StandinOptions::readValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read the build values %1").arg(path));
    QMap<QString, QString> values;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const auto eq = line.indexOf(QLatin1Char('='));
        // Skips blank lines, # comments, lines without "=" (eq is -1) and lines with an empty key
        // (eq is 0).
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        // Only the first "=" splits, so "A = b=c" gives key "A" and value "b=c". A repeated key
        // keeps its last value, and a "#" after a value stays part of it.
        values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

QString StandinOptions::value(const QString &key) const
{
    const auto it = values.constFind(key);
    // Only a missing key fails; a line such as "KEY=" is stored with an empty value and returned
    // as that.
    if (it == values.cend())
        fail(QStringLiteral("the build values have no %1").arg(key));
    return *it;
}

StandinOptions StandinOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in backend of the customer build: identity service, regional login, integration "
                       "service, file service and CDN, metrics and logs, country lookup; loopback only."));
    parser.addHelpOption();
    const QCommandLineOption env(QStringLiteral("env"), QStringLiteral("Build value file of the program."),
                                 QStringLiteral("file"));
    // The parser's defaults for brand, country and port overwrite the struct's own initialisers
    // when the option is absent, so a changed default has to be changed in both places.
    const QCommandLineOption brand(QStringLiteral("brand"), QStringLiteral("Brand key of the program (ORVO)."),
                                   QStringLiteral("brand"), QStringLiteral("ORVO"));
    const QCommandLineOption package(QStringLiteral("package"), QStringLiteral("The map package the CDN serves."),
                                     QStringLiteral("zip"));
    const QCommandLineOption images(QStringLiteral("images"), QStringLiteral("Folder of the vehicle pictures."),
                                    QStringLiteral("folder"));
    const QCommandLineOption country(QStringLiteral("country"), QStringLiteral("Answer of the country lookup (DE)."),
                                     QStringLiteral("code"), QStringLiteral("DE"));
    const QCommandLineOption cdnPort(QStringLiteral("cdn-port"), QStringLiteral("Port of the CDN (28480)."),
                                     QStringLiteral("port"), QStringLiteral("28480"));
    const QCommandLineOption journal(QStringLiteral("journal"),
                                     QStringLiteral("Appends what the backend sees as JSON lines to this file."),
                                     QStringLiteral("file"));
    const QCommandLineOption root(QStringLiteral("root-certificate"),
                                  QStringLiteral("Writes the root certificate the servers' certificates come from."),
                                  QStringLiteral("file"));
    const QCommandLineOption tokenFailures(QStringLiteral("token-failures"),
                                           QStringLiteral("Refuses the first N code exchanges (401)."),
                                           QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption unavailableVin(QStringLiteral("unavailable-vin"),
                                            QStringLiteral("Answers this vehicle's updates with 503."),
                                            QStringLiteral("vin"));
    const QCommandLineOption cut(QStringLiteral("cdn-cut-after"),
                                 QStringLiteral("Cuts the first package transfer after this many bytes."),
                                 QStringLiteral("bytes"));
    const QCommandLineOption ignoreRange(QStringLiteral("cdn-ignore-range"),
                                         QStringLiteral("The CDN answers every range with the whole file (200)."));
    const QCommandLineOption withoutMd5(QStringLiteral("cdn-without-md5"),
                                        QStringLiteral("The CDN sends no Content-MD5 header."));
    const QCommandLineOption logLimit(QStringLiteral("log-upload-limit"),
                                      QStringLiteral("Log uploads answer 503 (the upload limit)."));
    // An option left out of this list is unknown to the parser, which then refuses it on the
    // command line.
    parser.addOptions({env, brand, package, images, country, cdnPort, journal, root, tokenFailures, unavailableVin, cut,
                       ignoreRange, withoutMd5, logLimit});
    // Prints and exits the process on --help, an unknown option or a missing value, so callers see
    // no exception for these.
    parser.process(arguments);

    StandinOptions options;
    // Checked before the value file is read, so a forgotten --env gets this hint rather than a
    // failed open of an empty path.
    if (!parser.isSet(env) || !parser.isSet(package))
        fail(QStringLiteral("--env and --package are needed (see --help)"));
    options.envFile = parser.value(env);
    options.values = readValues(options.envFile);
    options.brand = parser.value(brand);
    // The comparison is case-sensitive: "orvo" is refused.
    if (!QStringList{"ORVO", "YEMO", "ZIREVAVOZUZ"}.contains(options.brand))
        fail(QStringLiteral("unknown brand %1").arg(options.brand));
    options.packagePath = parser.value(package);
    options.imagesFolder = parser.value(images);
    options.country = parser.value(country);
    bool ok = false;
    // toUShort() clears ok for text and for numbers above 65535, so 70000 fails here; 0 converts
    // well and needs its own test.
    options.cdnPort = parser.value(cdnPort).toUShort(&ok);
    if (!ok || options.cdnPort == 0)
        fail(QStringLiteral("--cdn-port wants a port number"));
    options.journalPath = parser.value(journal);
    options.rootCertificatePath = parser.value(root);
    options.tokenFailures = parser.value(tokenFailures).toInt();
    options.unavailableVin = parser.value(unavailableVin);
    // Read only when given, so that the default of -1 survives as "no cut"; 0 is accepted and
    // stays distinct from it.
    if (parser.isSet(cut)) {
        options.cdnCutAfter = parser.value(cut).toLongLong(&ok);
        if (!ok || options.cdnCutAfter < 0)
            fail(QStringLiteral("--cdn-cut-after wants a byte count"));
    }
    options.cdnIgnoresRange = parser.isSet(ignoreRange);
    options.cdnWithoutMd5 = parser.isSet(withoutMd5);
    options.logUploadLimit = parser.isSet(logLimit);
    return options;
}
