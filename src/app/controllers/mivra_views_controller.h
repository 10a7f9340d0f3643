#pragma once

#include "data/full_update.h"
#include "data/stick_identity.h"
#include "data/storage_device.h"
#include "data/vehicle.h"
#include "utils/logger.h"
#include "controllers/stick_failure.h"
#include "controllers/workflow_phase.h"

#include <QMap>
#include <QObject>

#include <optional>

// What the customer has chosen (vehicle, update, stick) and how far the
// download and copy have come. A change of vehicle clears the update and the
// stick; a change of update clears the stick. Listeners are told
// synchronously, in the order they connected.
class MivraViewsController : public QObject
{
    Q_OBJECT

public:
    explicit MivraViewsController(QObject *parent = nullptr);

    qint64 selectedVehicleIndex = -1;
    qint64 previousVehicleIndex = -1;
    std::optional<Vehicle> selectedVehicle;
    qint64 selectedMapIndex = -1;
    qint64 previousMapIndex = -1;
    std::optional<FullUpdate> selectedUpdate;
    QString selectedUsbPath;
    QString previousUsbPath;
    std::optional<StorageDevice> selectedUsbDevice;
    // The stick the copy of the chosen one first started on; a copy made
    // again goes only onto that stick. Forgotten with every stick choice.
    std::optional<StickIdentity> copyStick;
    bool loadingError = false;
    // The sticks shown on the USB step, by mounting point, each with its latest check.
    QMap<QString, StorageDevice> detectedDevices;

    void toggleVehicleSelection(qint64 index, const Vehicle &vehicle);
    void setDefaultSelectedVehicle(bool onlyVehicle, bool hasError, bool hasUpdates, const Vehicle &vehicle);
    void resetVehicleSelection();
    void toggleMapSelection(qint64 index, const FullUpdate &update);
    void setDefaultSelectedMap(const FullUpdate &update, bool eligible);
    void resetMapSelection();
    void toggleUsbSelection(const StorageDevice &device);
    void setDefaultSelectedUSB(bool onlyDevice, bool allGood, const StorageDevice &device);
    void resetUsbSelection();
    void resetSelections();

    WorkflowPhase phase() const { return _phase; }
    // The package is whole and checked (whatever became of the copy since).
    bool downloadFinished() const { return _phase >= WorkflowPhase::downloaded; }
    bool copyFinished() const { return _phase == WorkflowPhase::copied; }
    // Why the stick error panel shows (while the phase is usbError).
    const StickFailure &stickFailure() const { return _stickFailure; }

    // The phase's moves; each notifies.
    void restartProcess();
    void downloadSetupFailed();
    void downloadFailed();
    void startFileValidation();
    void fileValidationFailed();
    void akamaiValidationFailed();
    void finishDownload();
    void usbValidationFailed(StickFailure why = {});
    void zipFileCopyError();
    void finishCopy();
    void restartCopy();

signals:
    void changed();

private:
    void setPhase(WorkflowPhase phase);

    Logger &_logger;
    WorkflowPhase _phase = WorkflowPhase::downloading;
    StickFailure _stickFailure;
};
