/*
 * Builds one vehicle's card completely in the constructor; afterwards only its selection state
 * changes. A tap goes through onTap() to the shared views controller, whose changed signal leads
 * back to refresh(). The choice is compared by index and not by VIN, so the index has to match the
 * numbering behind selectedVehicleIndex. The update count and the error message are read only
 * during construction, so new values need a new card.
 */
#include "views/mivra_vehicle_card.h"

#include "controls/highlighted_sticker.h"
#include "controls/text_label.h"
#include "controls/warning_widget.h"
#include "utils/translations.h"
#include "controls/car_image_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// parts.theme, parts.updates and parts.views must not be null.
MivraVehicleCard::MivraVehicleCard(const Parts &parts, const Vehicle &vehicle, qsizetype updatesCount, qsizetype index,
                                   bool isSelectable, const QString &errorMessage, bool newUpdate, QWidget *parent)
    : QWidget(parent), _parts(parts), _vehicle(vehicle), _index(index), _isSelectable(isSelectable),
      _logger(Logger::get(QStringLiteral("MivraVehicleCard")))
{
    const ThemeController &theme = *parts.theme;
    const MivraColors &colors = theme.colors();
    setObjectName(QStringLiteral("mivraVehicleCard_%1").arg(index));
    const QString textColour = QStringLiteral("color: %1;").arg(colors.defaultText().name());

    const QString title = vehicle.brand() + QLatin1Char(' ') + vehicle.modelName();
    auto *picture = new CarImageWidget(*parts.updates, parts.vehicleImages, theme, 134);
    picture->setVehicle(vehicle.vin(), vehicle.imageUrl(), title);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    QLabel *name = plainLabel(title, body); // names from the backend
    name->setObjectName(QStringLiteral("vehicleName"));
    name->setFont(theme.fonts().regular().bodyLarge());
    name->setStyleSheet(textColour);
    titleRow->addWidget(name);
    QString stickerText;
    // With an error the count says nothing about the vehicle, so no sticker is shown. Without one,
    // a count of 0 gives the "none" sticker, a count of 2 with newUpdate the "available" sticker,
    // and a count of 2 without newUpdate no sticker.
    if (errorMessage.isEmpty()) {
        if (updatesCount == 0) {
            stickerText = translate(QStringLiteral("vehicleTagUpdateAvailableNone"));
            titleRow->addWidget(HighlightedSticker::err(stickerText, int(index), theme, body), 0, Qt::AlignVCenter);
        } else if (newUpdate) {
            stickerText = translate(QStringLiteral("tagUpdateAvailableOne"));
            titleRow->addWidget(HighlightedSticker::ok(stickerText, int(index), theme, body), 0, Qt::AlignVCenter);
        }
    }
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    // The bold prefix needs rich text, so the VIN is escaped; an angle bracket in it would
    // otherwise be read as a tag.
    auto *vin = new QLabel(QStringLiteral("<b>VIN: </b>") + vehicle.vin().toHtmlEscaped(), body);
    vin->setObjectName(QStringLiteral("vehicleVin"));
    vin->setTextFormat(Qt::RichText);
    vin->setFont(theme.fonts().regular().bodyMedium());
    vin->setStyleSheet(textColour);
    column->addWidget(vin);
    QString warningText;
    if (!errorMessage.isEmpty()) {
        auto *divider = new QFrame(body);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.divider().name()));
        column->addWidget(divider);
        // Exists only when there is an error and stays null otherwise. The message is set and
        // shown before the widget is built on it, because the widget's text is read for the
        // accessible name right afterwards.
        _warning = new WarningWidgetController(this);
        _warning->setMessageId(errorMessage);
        _warning->show();
        auto *warning = new WarningWidget(_warning, WarningLocation::vehicleCard, 3, theme, body);
        warning->setObjectName(QStringLiteral("vehicleWarning"));
        column->addWidget(warning);
        warningText = warning->text();
    }
    column->addStretch(1);

    _card = new MivraCard(
        theme, picture, body, [this] { onTap(); }, this);
    _card->setObjectName(QStringLiteral("vehicleCard_%1").arg(index));
    // The card's accessible name gathers what its parts show: title and VIN, then the sticker and
    // the warning where present.
    QStringList spoken{title, QStringLiteral("VIN: ") + vehicle.vin()};
    if (!stickerText.isEmpty())
        spoken << stickerText;
    if (!warningText.isEmpty())
        spoken << warningText;
    _card->setAccessibleName(spoken.join(QStringLiteral(", ")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    connect(parts.views, &MivraViewsController::changed, this, &MivraVehicleCard::refresh);
    // The signal reports only later changes, so a choice made before this card existed is picked
    // up here.
    refresh();
}

// With selectedVehicleIndex at 2, the card built with index 2 shows as chosen and one built with
// index 1 does not.
void MivraVehicleCard::refresh()
{
    _card->setState(_isSelectable, _parts.views->selectedVehicleIndex == _index);
}

void MivraVehicleCard::onTap()
{
    _logger.info(QStringLiteral("Selected Vehicle VIN: ") + _vehicle.vin());
    // Nothing is redrawn here: the card that gains the choice and the one that loses it both
    // follow the controller's signal.
    _parts.views->toggleVehicleSelection(_index, _vehicle);
}
