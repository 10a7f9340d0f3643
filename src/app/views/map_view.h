#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"
#include "utils/keep_awake_lock.h"
#include "utils/logger.h"
#include "validations/download_validations.h"
#include "validations/download_validator_result.h"

#include <QThreadPool>
#include <QWidget>

class MivraMapCard;
class StepActivity;
class StepList;

// The second step: the chosen vehicle's map updates as cards, each checked
// against the download folder (free space, writable). A lone update that fits
// is chosen by itself. The folder is checked again whenever its setting changes.
class MapView : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        TalloService *tallo = nullptr;
        KeepAwakeLock *keepAwake = nullptr;
        QThreadPool *deviceThread = nullptr;
        std::shared_ptr<DownloadValidations> downloadValidations;
        // Opens the settings on the download folder; may be empty.
        std::function<void()> openSettings;

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), updates(source.updates),
              tallo(source.tallo), keepAwake(source.keepAwake), deviceThread(source.deviceThread),
              downloadValidations(source.downloadValidations), openSettings(source.openSettings)
        {
        }
    };

    // The view of the workflow's step at index `step`.
    explicit MapView(const Parts &parts, int step = 1, QWidget *parent = nullptr);

    const QList<DownloadValidatorResult> &checkResults() const { return _checkResults; }
    bool isCheckingFolder() const { return _checking; }
    void refresh();

private:
    void enter();
    void leave();
    void buildCards();
    void applySingleUpdateDefault();
    void checkFolder();
    QCoro::Task<> runFolderCheck(QString folder, quint64 generation);
    bool isSelectable(qsizetype index) const;

    Parts _parts;
    Logger &_logger;
    StepActivity *_activity = nullptr;
    StepList *_list = nullptr;
    QList<MivraMapCard *> _cards;
    QList<FullUpdate> _updates;
    QList<DownloadValidatorResult> _checkResults;
    QString _checkedFolder;
    bool _singleUpdateFits = false;
    bool _checking = false;
    // Results of an older check (another folder, an earlier visit) are dropped.
    quint64 _checkGeneration = 0;
};
