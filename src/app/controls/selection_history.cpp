/*
 * Builds a one-row strip that mirrors the choices held by the views controller and the step held
 * by the stepper. The constructor creates the widgets once; after that only their contents and
 * visibility change. Both controllers' changed signals lead to refresh(), which reads the whole
 * state anew, so it does not matter which of them fired. The controllers are kept by reference and
 * must stay alive for as long as refresh() can run.
 */
#include "controls/selection_history.h"

#include "controls/car_image_widget.h"
#include "controls/elided_label.h"
#include "controls/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolTip>

namespace {

// The parent owns the line; the caller keeps the pointer so that refresh() can hide it together
// with the text that follows it.
QWidget *divider(const ThemeController &theme, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedSize(1, 28);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(theme.colors().divider().name()));
    return line;
}

} // namespace

SelectionHistory::SelectionHistory(MivraViewsController &views, MivraUpdatesController &updates,
                                   VehicleImageLoader *images, MivraStepperController &stepper,
                                   const ThemeController &theme, QWidget *parent)
    : QWidget(parent), _views(views), _stepper(stepper)
{
    setObjectName(QStringLiteral("selectionHistory"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 16, 0);
    row->setSpacing(10);
    _picture = new CarImageWidget(updates, images, theme, 80, this);
    row->addWidget(_picture);
    const QFont font = theme.fonts().regular().bodyMedium();
    const QString colour = QStringLiteral("color: %1;").arg(theme.colors().defaultText().name());
    // Names of the vehicle, update and stick, shortened in the middle where
    // a narrow window leaves no room for them whole.
    auto label = [&](const QString &name) {
        auto *text = new ElidedLabel(this);
        text->setObjectName(name);
        text->setFont(font);
        text->setStyleSheet(colour);
        return text;
    };
    _vehicle = label(QStringLiteral("historyVehicle"));
    row->addWidget(_vehicle);
    // The VIN shows on hover, and on a press for the keyboard and screen readers.
    _info = new IconButton(
        theme.icons().information_regular(), 16, theme.colors().infoIDefaultColor(), {},
        [this] { QToolTip::showText(_info->mapToGlobal(_info->rect().bottomLeft()), _info->toolTip(), _info); }, this);
    // The press handler above reads _info when it runs, not when it is made, so the member is set
    // by then and the press shows the tooltip refresh() stored last.
    _info->setObjectName(QStringLiteral("historyVin"));
    row->addWidget(_info);
    _mapDivider = divider(theme, this);
    row->addWidget(_mapDivider);
    _map = label(QStringLiteral("historyMap"));
    row->addWidget(_map);
    _usbDivider = divider(theme, this);
    row->addWidget(_usbDivider);
    _usb = label(QStringLiteral("historyUsb"));
    row->addWidget(_usb);
    // Takes the spare width, so the items stay packed at the left.
    row->addStretch(1);
    connect(&views, &MivraViewsController::changed, this, &SelectionHistory::refresh);
    connect(&stepper, &MivraStepperController::changed, this, &SelectionHistory::refresh);
    // Fills the strip from the present state; otherwise it would stay blank until a controller's
    // next signal.
    refresh();
}

void SelectionHistory::refresh()
{
    const int step = _stepper.currentStep();
    const auto &vehicle = _views.selectedVehicle;
    const QString vehicleName = vehicle ? vehicle->brand() + QLatin1Char(' ') + vehicle->modelName() : QString();
    _picture->setVehicle(vehicle ? vehicle->vin() : QString(), vehicle ? vehicle->imageUrl() : QString(), vehicleName);
    _vehicle->setText(vehicleName);
    // The tooltip is mark-up, so the VIN is escaped here; the accessible name below is plain text
    // and takes it as it is.
    _info->setToolTip(vehicle ? QStringLiteral("<b>VIN: ") + vehicle->vin().toHtmlEscaped() + QStringLiteral("</b>")
                              : QString());
    _info->setAccessibleName(vehicle ? QStringLiteral("VIN: ") + vehicle->vin() : QString());
    _info->setVisible(bool(vehicle));
    // Step 1 shows the vehicle alone, step 2 adds the update and step 3 the stick. Texts are set
    // even while hidden, so they are right once shown.
    _mapDivider->setVisible(step > 1);
    _map->setVisible(step > 1);
    _map->setText(_views.selectedUpdate ? _views.selectedUpdate->name() : QString());
    _usbDivider->setVisible(step > 2);
    _usb->setVisible(step > 2);
    const auto &device = _views.selectedUsbDevice;
    // The mounting point stands in only when the device has no name at all.
    _usb->setText(device ? device->name().value_or(device->mountingPoint()) : QString());
}
