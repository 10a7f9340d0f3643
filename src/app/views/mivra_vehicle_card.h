#pragma once

#include "controllers/warning_widget_controller.h"
#include "controls/mivra_card.h"
#include "data/vehicle.h"
#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QWidget>

class CarImageWidget;
class HighlightedSticker;
class WarningWidget;

// One vehicle of the account: its picture, name and VIN, whether updates are
// waiting, and why its updates could not be loaded. A tap chooses it.
class MivraVehicleCard : public QWidget
{
    Q_OBJECT

public:
    MivraVehicleCard(const AppContext &context, const Vehicle &vehicle, qsizetype updatesCount, qsizetype index,
                     bool isSelectable, const QString &errorMessage, bool newUpdate, QWidget *parent = nullptr);

    MivraCard *card() const { return _card; }
    bool isSelectable() const { return _isSelectable; }
    // The look follows the workflow state's vehicle choice.
    void refresh();

private:
    void onTap();

    AppContext _context;
    Vehicle _vehicle;
    qsizetype _index;
    bool _isSelectable;
    Logger &_logger;
    WarningWidgetController *_warning = nullptr;
    MivraCard *_card = nullptr;
};
