#pragma once

#include "workflow/app_context.h"
#include "utils/logger.h"

#include <QWidget>

class MivraVehicleCard;
class QStackedWidget;
class StepActivity;
class StepList;

// What a vehicle card shows, from the catalogue.
struct VehicleCardValues
{
    qsizetype updatesCount = 0;
    bool newUpdate = false;
    bool hasError = false;
    QString errorMessage;
    bool isSelectable = false;

    bool operator==(const VehicleCardValues &) const = default;
};

// The first step: the vehicles of the account as cards; the choice goes to
// the workflow state. A lone vehicle with updates and no error is chosen by itself.
class VehicleView : public QWidget
{
    Q_OBJECT

public:
    // The view of the workflow's step at index `step`.
    explicit VehicleView(const AppContext &context, int step = 0, QWidget *parent = nullptr);

    // The card of the session's vehicle at the index.
    static VehicleCardValues cardValues(const MivraUpdatesController &updates, qsizetype index);
    void refresh();

private:
    void enter();
    void buildCards();
    void applyDefaultSelection();

    AppContext _context;
    Logger &_logger;
    StepActivity *_activity = nullptr;
    QStackedWidget *_pages = nullptr;
    StepList *_list = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_error = nullptr;
    QList<MivraVehicleCard *> _cards;
    // What the cards were built from.
    std::optional<MivraSession> _shownSession;
    QHash<QString, QString> _shownErrors;
    QHash<QString, FullUpdates> _shownUpdates;
};
