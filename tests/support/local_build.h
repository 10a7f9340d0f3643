#pragma once

#include "coro_test.h"
#include "data/storage_device_detection.h"
#include "fake_proxy_channel.h"
#include "fake_storage_devices.h"
#include "main/main_window.h"
#include "main/startup.h"
#include "memory_credential_store.h"
#include "providers/xelo_provider.h"
#include "service/box_store/box_store.h"
#include "service/storage_device_detection_service.h"
#include "test_certificates.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <optional>

// Start-up options of a build a test runs: its own folder and an in-memory
// secret store, the test certificates, and no logging set-up, single-instance
// lock or URL scheme of the desktop's.
inline StartupOptions testStartupOptions(const QString &environment, const QString &folder)
{
    StartupOptions options;
    options.environment = environment;
    options.brand = "ORVO";
    options.paths = AppPaths(folder);
    options.boxStore = std::make_shared<BoxStore>(std::make_shared<MemoryCredentialStore>());
    options.xeloProvider = std::make_shared<XeloProvider>(TestCertificates::get().trustedRoot,
                                                          std::make_shared<FakeProxyChannel>());
    options.initLogging = false;
    options.singleInstance = false;
    options.registerScheme = false;
    return options;
}

// The local build as it runs: the real start-up with the local backend and a
// downloads folder of its own, and a folder standing for a 64 GB stick named
// "MAPSTICK" that the stand-in device library lists.
struct LocalBuild
{
    static constexpr qint64 stickSize = 64'000'000'000;

    QTemporaryDir dir;
    QTemporaryDir downloads;
    QTemporaryDir stick;
    FakeStorageDevices devices{dir.filePath("devices.json")};
    MainWindow window{"ORVO Download Manager"};
    ServiceRegistry registry{"local"};
    std::optional<Startup> startup;

    // Starts in the language given (as chosen in an earlier run) and shows the window.
    bool start(const QString &language = QStringLiteral("en"))
    {
        devices.set({{QStringLiteral("MAPSTICK"), stick.path(), QStringLiteral("FAT32"), stickSize, stickSize, true}});
        const StartupOptions options = testStartupOptions(QStringLiteral("local"), dir.path());
        if (!QDir().mkpath(options.paths.data())
            || !writeFile(options.paths.data() + QStringLiteral("/language"), language.toUtf8()))
            return false;
        startup.emplace(window, registry, options);
        if (!await(startup->run()))
            return false;
        // Sticks come from the stand-in device library, which lists the folder above.
        static StorageDeviceDetection standIn(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/fake/libstorage_device_detection.so"));
        registry.unregister<StorageDeviceDetectionService>();
        registry.registerFactory<StorageDeviceDetectionService>(
            [](ServiceRegistry &) { return std::make_shared<StorageDeviceDetectionService>(standIn); });
        await(startup->tallo()->setPath(downloads.path()));
        window.show();
        return true;
    }
};
