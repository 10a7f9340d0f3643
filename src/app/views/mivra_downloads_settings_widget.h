#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_views_controller.h"
#include "controllers/warning_widget_controller.h"
#include "service/storage_device_detection_service.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"
#include "validations/download_validations.h"

#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <optional>

class ChangeDownloadFolderButton;
class ElidedLabel;
class MivraToggle;
class QLabel;

// The settings panel's downloads page: the download folder with its checks
// and warning, the free space of its disk and the keep-files option.
class MivraDownloadsSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        TalloService *tallo = nullptr;
        QThreadPool *deviceThread = nullptr;
        std::shared_ptr<DownloadValidations> downloadValidations;
        std::function<std::shared_ptr<StorageDeviceDetectionService>()> storageDeviceService;
        std::function<QString(QWidget *parent, const QString &start)> chooseFolder;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), tallo(source.tallo),
              deviceThread(source.deviceThread), downloadValidations(source.downloadValidations),
              storageDeviceService(source.storageDeviceService), chooseFolder(source.chooseFolder)
        {
        }
    };

    explicit MivraDownloadsSettingsWidget(const Parts &parts, QWidget *parent = nullptr);

    bool keepFiles() const { return _keepFiles; }
    // Free space of the folder's disk in GB with two decimals; none until known.
    const std::optional<QString> &freeSpace() const { return _freeSpace; }
    const WarningWidgetController &warning() const { return _warning; }
    // A download or copy runs on the last step: the folder stays as it is.
    bool isFolderChangeBlocked() const;

    void refresh();
    // Asks for a new folder, checks it and stores it when it passes.
    void changeFolder();
    void toggleKeepFiles();

signals:
    // A folder change or a free-space reading has ended (also when it failed).
    void folderChecked();
    void freeSpaceRead();

private:
    QCoro::Task<> runChangeFolder();
    QCoro::Task<> updateFreeSpace();
    QCoro::Task<> storeKeepFiles(bool keep);

    Parts _parts;
    const ThemeController &_theme;
    Logger &_logger;
    bool _keepFiles;
    std::optional<QString> _freeSpace;
    WarningWidgetController _warning;
    bool _checking = false;
    quint64 _spaceReading = 0;
    ElidedLabel *_folder = nullptr;
    ElidedLabel *_rejected = nullptr; // the folder the warning is about
    ChangeDownloadFolderButton *_change = nullptr;
    QLabel *_space = nullptr;
    MivraToggle *_toggle = nullptr;
    QLabel *_toggleState = nullptr;
};
