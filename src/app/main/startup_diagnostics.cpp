#include "main/startup_diagnostics.h"

#include "config/brand_names.h"
#include "env/env.h"
#include "utils/build_signature.h"
#include "utils/machine_info.h"
#include "utils/operating_system.h"
#include "utils/translations.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QSysInfo>
#include <QThread>

QString getStorageDeviceDump(StorageDeviceDetectionService &detection)
{
    try {
        return detection.storageDeviceDump();
    } catch (const std::exception &e) {
        return QStringLiteral("Error during lib's Storage Device dump: ") + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> logSystemInfo(MetricStreamService &stream, StorageDeviceDetectionService &detection)
{
    Logger &logger = Logger::get(QStringLiteral("Main"));
    logger.info(
        translate(QStringLiteral("appBarTitle"), {{QStringLiteral("brand"), BrandNames::displayBrand(Env::brand())}}));
    const QString dump = getStorageDeviceDump(detection);
    stream.add(QStringLiteral("mivra_operating_system"), operatingSystemName());
    // The macOS label set, with the values this system has.
    const QString model = QSysInfo::prettyProductName();
    const MachineInfo machine = MachineInfo::read();
    const auto number = [](std::optional<qint64> value) { return value ? QString::number(*value) : QString(); };
    const QList<QPair<QString, QString>> lines{
        {"computerName     : ", QSysInfo::machineHostName()},
        {"hostName         : ", QHostInfo::localHostName()},
        {"arch             : ", QSysInfo::currentCpuArchitecture()},
        {"model            : ", model},
        {"kernelVersion    : ", QSysInfo::kernelVersion()},
        {"osRelease        : ", QSysInfo::productVersion()},
        {"activeCPUs       : ", QString::number(QThread::idealThreadCount())},
        {"memorySize       : ", number(machine.memoryBytes)},
        {"cpuFrequency     : ", number(machine.cpuFrequencyHz)},
        {"systemGUID       : ", QString::fromLatin1(QSysInfo::machineUniqueId())},
        {"storageDevices   : ", dump},
    };
    for (const auto &[label, value] : lines)
        logger.info(label + value);
    stream.add(QStringLiteral("mivra_operating_system_model"), model);
    co_return;
}

QCoro::Task<> logPackageInfo(MetricStreamService &stream)
{
    Logger &logger = Logger::get(QStringLiteral("Main"));
    // "<version>+<build number>", as the build sets it.
    const QString full = QCoreApplication::applicationVersion();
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
