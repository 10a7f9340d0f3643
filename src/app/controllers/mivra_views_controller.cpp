#include "controllers/mivra_views_controller.h"

MivraViewsController::MivraViewsController(QObject *parent)
    : QObject(parent), _logger(Logger::get(QStringLiteral("MivraViewsController")))
{
}

void MivraViewsController::toggleVehicleSelection(qint64 index, const Vehicle &vehicle)
{
    previousVehicleIndex = selectedVehicleIndex;
    selectedVehicleIndex = index == selectedVehicleIndex ? -1 : index;
    selectedVehicle = vehicle;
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
        if (previousVehicleIndex != 0) {
            resetMapSelection();
            resetUsbSelection();
        }
    }
    emit changed();
}

void MivraViewsController::resetVehicleSelection()
{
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
    if (!eligible)
        return;
    previousMapIndex = selectedMapIndex;
    selectedMapIndex = 0;
    selectedUpdate = update;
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
    copyStick.reset();
    previousUsbPath = selectedUsbPath;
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
    resetVehicleSelection();
    resetMapSelection();
    resetUsbSelection();
    emit changed();
}

void MivraViewsController::restartProcess()
{
    downloadFinished = false;
    copyFinished = false;
    validationState = ValidationState::none;
    emit changed();
}

void MivraViewsController::finishDownload()
{
    downloadFinished = true;
    emit changed();
}

void MivraViewsController::setValidationState(ValidationState state)
{
    validationState = state;
    emit changed();
}

void MivraViewsController::startFileValidation()
{
    setValidationState(ValidationState::fileChecksumStarted);
}
void MivraViewsController::fileValidationFailed()
{
    setValidationState(ValidationState::fileChecksumError);
}
void MivraViewsController::akamaiValidationFailed()
{
    setValidationState(ValidationState::providerChecksumError);
}
void MivraViewsController::usbValidationFailed()
{
    setValidationState(ValidationState::usbError);
}
void MivraViewsController::finishDownloadValidation()
{
    setValidationState(ValidationState::downloadValidationFinished);
}
void MivraViewsController::zipFileCopyError()
{
    setValidationState(ValidationState::copyError);
}

void MivraViewsController::finishCopy()
{
    copyFinished = true;
    emit changed();
}

void MivraViewsController::restartCopy()
{
    downloadFinished = true;
    copyFinished = false;
    validationState = ValidationState::downloadValidationFinished;
    emit changed();
}
