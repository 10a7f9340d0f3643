/*
 * Keeps the chosen vehicle, update and stick together with the workflow phase, and emits changed()
 * as they move. Choices cascade downwards: toggling a vehicle resets the update and the stick,
 * toggling an update resets the stick. The resets emit changed() themselves, so one call can
 * notify several times, and listeners may run while the lower choices are still being cleared.
 */
#include "controllers/mivra_views_controller.h"

MivraViewsController::MivraViewsController(QObject *parent)
    : QObject(parent), _logger(Logger::get(QStringLiteral("MivraViewsController")))
{
}

void MivraViewsController::toggleVehicleSelection(qint64 index, const Vehicle &vehicle)
{
    previousVehicleIndex = selectedVehicleIndex;
    // Choosing the selected index again deselects it: with 2 selected, toggling 2 gives -1, while
    // toggling 3 gives 3.
    selectedVehicleIndex = index == selectedVehicleIndex ? -1 : index;
    // The vehicle is stored on deselection too, so the index, not this optional, tells whether one
    // is chosen.
    selectedVehicle = vehicle;
    // The vehicle fields are set before the resets, because each reset notifies and its listeners
    // should already find the new vehicle.
    resetMapSelection();
    resetUsbSelection();
    emit changed();
}

void MivraViewsController::setDefaultSelectedVehicle(bool onlyVehicle, bool hasError, bool hasUpdates,
                                                     const Vehicle &vehicle)
{
    if (onlyVehicle && hasUpdates && !hasError) {
        previousVehicleIndex = selectedVehicleIndex;
        selectedVehicleIndex = 0;
        selectedVehicle = vehicle;
        // When index 0 was already selected, the update and stick are kept, so repeating the
        // default choice does not undo what was picked below it.
        if (previousVehicleIndex != 0) {
            resetMapSelection();
            resetUsbSelection();
        }
    }
    // Emitted even when the conditions fail and nothing was selected.
    emit changed();
}

void MivraViewsController::resetVehicleSelection()
{
    // Clears the vehicle alone; the update and stick stay until their own resets run.
    _logger.info(QStringLiteral("Reset VEHICLE selections"));
    previousVehicleIndex = -1;
    selectedVehicleIndex = -1;
    selectedVehicle.reset();
    emit changed();
}

void MivraViewsController::toggleMapSelection(qint64 index, const FullUpdate &update)
{
    previousMapIndex = selectedMapIndex;
    selectedMapIndex = index == selectedMapIndex ? -1 : index;
    selectedUpdate = update;
    resetUsbSelection();
    emit changed();
}

void MivraViewsController::setDefaultSelectedMap(const FullUpdate &update, bool eligible)
{
    // Unlike the vehicle default, an ineligible update returns without a notification.
    if (!eligible)
        return;
    previousMapIndex = selectedMapIndex;
    selectedMapIndex = 0;
    selectedUpdate = update;
    // The stick survives if the first update was already the selected one.
    if (previousMapIndex != 0)
        resetUsbSelection();
    emit changed();
}

void MivraViewsController::resetMapSelection()
{
    _logger.info(QStringLiteral("Reset MAP selections"));
    previousMapIndex = -1;
    selectedMapIndex = -1;
    selectedUpdate.reset();
    emit changed();
}

void MivraViewsController::toggleUsbSelection(const StorageDevice &device)
{
    // A stick choice, deselection included, ends the tie to the stick an earlier copy started on.
    copyStick.reset();
    previousUsbPath = selectedUsbPath;
    // Sticks are told apart by mounting point, and an empty path means none is selected.
    selectedUsbPath = selectedUsbPath == device.mountingPoint() ? QString() : device.mountingPoint();
    selectedUsbDevice = device;
    emit changed();
}

void MivraViewsController::setDefaultSelectedUSB(bool onlyDevice, bool allGood, const StorageDevice &device)
{
    if (!onlyDevice || !allGood)
        return;
    copyStick.reset();
    previousUsbPath = selectedUsbPath;
    selectedUsbPath = device.mountingPoint();
    selectedUsbDevice = device;
    emit changed();
}

void MivraViewsController::resetUsbSelection()
{
    _logger.info(QStringLiteral("Reset USB selections"));
    previousUsbPath.clear();
    selectedUsbPath.clear();
    selectedUsbDevice.reset();
    copyStick.reset();
    emit changed();
}

void MivraViewsController::resetSelections()
{
    // Each of the three resets notifies, so listeners are called four times in all.
    resetVehicleSelection();
    resetMapSelection();
    resetUsbSelection();
    emit changed();
}

void MivraViewsController::setPhase(WorkflowPhase phase)
{
    // There is no check of the phase being left: a move is accepted from any phase, and repeating
    // the current one still notifies.
    _phase = phase;
    emit changed();
}

void MivraViewsController::restartProcess()
{
    setPhase(WorkflowPhase::downloading);
}
void MivraViewsController::downloadSetupFailed()
{
    setPhase(WorkflowPhase::downloadSetupError);
}
void MivraViewsController::downloadFailed()
{
    setPhase(WorkflowPhase::downloadFailed);
}
void MivraViewsController::startFileValidation()
{
    setPhase(WorkflowPhase::verifying);
}
void MivraViewsController::fileValidationFailed()
{
    setPhase(WorkflowPhase::fileChecksumError);
}
void MivraViewsController::akamaiValidationFailed()
{
    setPhase(WorkflowPhase::providerChecksumError);
}
void MivraViewsController::finishDownload()
{
    setPhase(WorkflowPhase::downloaded);
}
void MivraViewsController::usbValidationFailed(StickFailure why)
{
    // The reason is stored before the phase changes, because listeners run inside setPhase() and
    // may read stickFailure() at once.
    _stickFailure = why;
    setPhase(WorkflowPhase::usbError);
}
void MivraViewsController::zipFileCopyError()
{
    setPhase(WorkflowPhase::copyError);
}
void MivraViewsController::finishCopy()
{
    setPhase(WorkflowPhase::copied);
}
void MivraViewsController::restartCopy()
{
    // Goes back to downloaded rather than downloading, so downloadFinished() stays true while
    // copyFinished() turns false.
    setPhase(WorkflowPhase::downloaded);
}
