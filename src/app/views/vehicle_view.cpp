/*
 * Shows the account's vehicles as cards and offers the first one to the workflow as default.
 * Entering the step runs enter(), which rebuilds the cards if the catalogue changed, picks the
 * page and then, one event loop turn later, applies the default. cardValues() derives what a card
 * shows from the updates controller and also feeds the default selection, so both follow the same
 * rules. Changes of the workflow state only switch the page; cards are rebuilt on entry.
 */
#include "views/vehicle_view.h"

#include "controls/step_list.h"
#include "utils/translations.h"
#include "views/default_error_message.h"
#include "views/empty_vehicle_list_message.h"
#include "views/mivra_vehicle_card.h"
#include "views/step_activity.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// No session counts as no vehicles, so callers may use the session once this is above zero.
qsizetype vehicleCount(const MivraUpdatesController &updates)
{
    return updates.session ? updates.session->vehicles().size() : 0;
}

} // namespace

VehicleView::VehicleView(const Parts &parts, int step, QWidget *parent)
    : QWidget(parent), _parts(parts), _logger(Logger::get(QStringLiteral("VehicleView")))
{
    setObjectName(QStringLiteral("VehicleView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget(this);
    _list = new StepList(*parts.theme, _pages);
    _list->setObjectName(QStringLiteral("vehicleList"));
    _list->setAccessibleName(translate(QStringLiteral("stepperVehicle")));
    _empty = new EmptyVehicleListMessage(*parts.theme, _pages);
    _error = new DefaultErrorMessage(*parts.theme, _pages);
    _pages->addWidget(_list);
    _pages->addWidget(_empty);
    _pages->addWidget(_error);
    layout->addWidget(_pages);

    connect(parts.views, &MivraViewsController::changed, this, &VehicleView::refresh);
    // The leave callback is empty: this step has no timer or running work to stop.
    _activity = new StepActivity(
        parts.stepper, step, [this] { enter(); }, {}, this);
    refresh();
    _activity->start();
}

// Looks up updates and errors by the vehicle's VIN. With no session or an index out of range it
// returns the defaults: no updates, no error, not selectable.
VehicleCardValues VehicleView::cardValues(const MivraUpdatesController &updates, qsizetype index)
{
    VehicleCardValues values;
    if (!updates.session || index < 0 || index >= updates.session->vehicles().size())
        return values;
    const QString vin = updates.session->vehicles().at(index).vin();
    const auto stored = updates.fullUpdatesByVin.constFind(vin);
    if (stored != updates.fullUpdatesByVin.cend()) {
        values.updatesCount = stored->fullUpdates().size();
        values.newUpdate = std::any_of(stored->fullUpdates().cbegin(), stored->fullUpdates().cend(),
                                       [](const FullUpdate &update) { return update.newer(); });
    }
    values.hasError = updates.vehicleErrors.contains(vin);
    // Empty for a vehicle without an error; hasError is kept apart so that an error with an empty
    // message still counts.
    values.errorMessage = updates.vehicleErrors.value(vin);
    // Of two vehicles, one with 3 updates and no error is selectable. A lone vehicle never is, as
    // its choice is left to applyDefaultSelection().
    values.isSelectable = vehicleCount(updates) > 1 && values.updatesCount > 0 && !values.hasError;
    return values;
}

void VehicleView::enter()
{
    if (_parts.keepAwake)
        _parts.keepAwake->release();
    buildCards();
    refresh();
    if (vehicleCount(*_parts.updates) == 0) {
        _logger.warning(QStringLiteral("No vehicles."));
        return;
    }
    // After this turn of the event loop, so that whoever brought the step
    // here (a restart) has finished changing the selections first.
    QTimer::singleShot(0, this, [this] {
        if (_activity->isActive())
            applyDefaultSelection();
    });
}

// Keeps the existing cards if session, errors and updates all equal the copies they were built
// from. These three are all that cardValues() reads, so a new input there must join this
// comparison.
void VehicleView::buildCards()
{
    const MivraUpdatesController &updates = *_parts.updates;
    if (!_cards.isEmpty() && updates.session == _shownSession && updates.vehicleErrors == _shownErrors
        && updates.fullUpdatesByVin == _shownUpdates)
        return;
    qDeleteAll(_cards);
    _cards.clear();
    // Copies rather than references, so that later changes in the controller show up as a
    // difference.
    _shownSession = updates.session;
    _shownErrors = updates.vehicleErrors;
    _shownUpdates = updates.fullUpdatesByVin;
    const qsizetype count = vehicleCount(updates);
    for (qsizetype i = 0; i < count; ++i) {
        const VehicleCardValues values = cardValues(updates, i);
        auto *card = new MivraVehicleCard(_parts, updates.session->vehicles().at(i), values.updatesCount, i,
                                          values.isSelectable, values.errorMessage, values.newUpdate);
        _list->addCard(card);
        _cards << card;
    }
}

void VehicleView::applyDefaultSelection()
{
    const MivraUpdatesController &updates = *_parts.updates;
    // Tested again because this runs deferred and the session may have changed; constFirst() needs
    // a non-empty list.
    if (vehicleCount(updates) == 0)
        return;
    const Vehicle &first = updates.session->vehicles().constFirst();
    const VehicleCardValues values = cardValues(updates, 0);
    _parts.views->setDefaultSelectedVehicle(vehicleCount(updates) == 1, values.hasError, values.updatesCount > 0,
                                            first);
}

void VehicleView::refresh()
{
    // Comes before the count, since a failed load may also leave no vehicles and would then pass
    // for an empty account.
    if (_parts.views->loadingError)
        _pages->setCurrentWidget(_error);
    else if (vehicleCount(*_parts.updates) == 0)
        _pages->setCurrentWidget(_empty);
    else
        _pages->setCurrentWidget(_list);
}
