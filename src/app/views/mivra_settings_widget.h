#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_views_controller.h"
#include "service/metrics_logs_service/metrics_logs_service.h"
#include "service/storage_device_detection_service.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"
#include "validations/download_validations.h"

#include <QThreadPool>
#include <QWidget>

#include <functional>

class MivraPanelFrame;

// The settings panel: the downloads and support pages beside their tabs.
// It opens on the downloads page; a page's state goes when another is shown.
class MivraSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageWidth = 715;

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
        std::function<std::shared_ptr<MetricsLogsService>()> metricsLogsService;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), tallo(source.tallo),
              deviceThread(source.deviceThread), downloadValidations(source.downloadValidations),
              storageDeviceService(source.storageDeviceService), chooseFolder(source.chooseFolder),
              metricsLogsService(source.metricsLogsService)
        {
        }
    };

    MivraSettingsWidget(const Parts &parts, std::function<void()> onClose, QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int index);

private:
    Parts _parts;
    MivraPanelFrame *_frame = nullptr;
};
