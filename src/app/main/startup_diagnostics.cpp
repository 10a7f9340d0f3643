/*
 * Writes the start-up's log lines about the machine and the program, and sends the operating
 * system, its model and the program's version as metric events too. Slow questions go to worker
 * threads that hand back plain values; the logger and the metric stream are used by the coroutines
 * themselves. The device dump comes first, then the system facts, and the block of machine lines
 * is logged once both are there.
 */
#include "main/startup_diagnostics.h"

#include "config/brand.h"
#include "env/env.h"
#include "utils/build_signature.h"
#include "utils/machine_info.h"
#include "utils/operating_system.h"
#include "utils/translations.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QHostInfo>
#include <QSysInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

// A std::exception becomes text in place of the JSON, so the caller still gets a value and goes on
// to log the other facts.
QString getStorageDeviceDump(StorageDeviceDetectionService &detection)
{
    try {
        return detection.storageDeviceDump();
    } catch (const std::exception &e) {
        return QStringLiteral("Error during lib's Storage Device dump: ") + QString::fromUtf8(e.what());
    }
}

namespace {

// What the start-up tells about the machine, gathered on a worker thread.
struct SystemFacts
{
    QString computerName;
    QString hostName;
    QString model;
    QString kernelVersion;
    QString osRelease;
    QString systemGuid;
    MachineInfo machine;
};

// The braces fill SystemFacts by position: a field added or moved there must be added or moved
// here too, or values end up under the wrong label.
SystemFacts readSystemFacts()
{
    return {QSysInfo::machineHostName(), QHostInfo::localHostName(), QSysInfo::prettyProductName(),
            QSysInfo::kernelVersion(),   QSysInfo::productVersion(), QString::fromLatin1(QSysInfo::machineUniqueId()),
            MachineInfo::read()};
}

} // namespace

QCoro::Task<> logSystemInfo(MetricStreamService &stream, std::shared_ptr<StorageDeviceDetectionService> detection,
                            QThreadPool *deviceThread)
{
    Logger &logger = Logger::get(QStringLiteral("Main"));
    logger.info(translate(QStringLiteral("appBarTitle"), {{QStringLiteral("brand"), Brand::current().displayName}}));
    // The lambda holds its own share of the service, which therefore lives until the device call
    // returns, whatever becomes of the coroutine.
    auto dumping = QtConcurrent::run(deviceThread ? deviceThread : QThreadPool::globalInstance(),
                                     [detection] { return getStorageDeviceDump(*detection); });
    // The facts are requested after this wait, so a slow device call delays every line but the
    // title.
    const QString dump = co_await std::move(dumping);
    stream.add(QStringLiteral("mivra_operating_system"), operatingSystemName());
    auto reading = QtConcurrent::run(readSystemFacts);
    const SystemFacts facts = co_await std::move(reading);
    // The macOS label set, with the values this system has.
    const auto number = [](std::optional<qint64> value) { return value ? QString::number(*value) : QString(); };
    // A memory size or CPU frequency that could not be read is an empty string here; its line is
    // still logged, with the label alone.
    const QList<QPair<QString, QString>> lines{
        {"computerName     : ", facts.computerName},
        {"hostName         : ", facts.hostName},
        {"arch             : ", QSysInfo::currentCpuArchitecture()},
        {"model            : ", facts.model},
        {"kernelVersion    : ", facts.kernelVersion},
        {"osRelease        : ", facts.osRelease},
        {"activeCPUs       : ", QString::number(QThread::idealThreadCount())},
        {"memorySize       : ", number(facts.machine.memoryBytes)},
        {"cpuFrequency     : ", number(facts.machine.cpuFrequencyHz)},
        {"systemGUID       : ", facts.systemGuid},
        {"storageDevices   : ", dump},
    };
    for (const auto &[label, value] : lines)
        logger.info(label + value);
    stream.add(QStringLiteral("mivra_operating_system_model"), facts.model);
}

QCoro::Task<> logPackageInfo(MetricStreamService &stream)
{
    Logger &logger = Logger::get(QStringLiteral("Main"));
    // "<version>+<build number>", as the build sets it.
    const QString full = QCoreApplication::applicationVersion();
    // For "2.5.0+14" the version is "2.5.0" and the build number "14". Without a plus the whole
    // text is the version and the build number is empty.
    const QString version = full.section(QLatin1Char('+'), 0, 0);
    logger.info(QStringLiteral("Package Info"));
    logger.info(QStringLiteral("Application Name        : ") + Env::brand() + QStringLiteral(" Download Manager"));
    logger.info(QStringLiteral("Package Name            : ") + QCoreApplication::applicationName());
    logger.info(QStringLiteral("Application Version     : ") + version);
    logger.info(QStringLiteral("Build Number            : ") + full.section(QLatin1Char('+'), 1));
    logger.info(QStringLiteral("Build Signature         : ") + buildSignature());
    stream.add(QStringLiteral("mivra_version"), version);
    co_return;
}
