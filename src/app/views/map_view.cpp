/*
 * Lists the selected vehicle's full updates as cards and checks them against the download folder
 * in the background. StepActivity calls enter() and leave() for the step; enter() resets the
 * state, builds the cards and queues the first check. checkFolder() starts runFolderCheck(), which
 * measures on a thread pool and stores the results back on this object's thread. A generation
 * number ties results to the check that asked for them, and refresh() passes the outcome to the
 * cards.
 */
#include "views/map_view.h"

#include "controls/step_list.h"
#include "utils/async.h"
#include "utils/translations.h"
#include "views/mivra_map_card.h"
#include "views/step_activity.h"

#include <QCoro/QCoroFuture>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

MapView::MapView(const Parts &parts, int step, QWidget *parent)
    : QWidget(parent), _parts(parts), _logger(Logger::get(QStringLiteral("MapView")))
{
    setObjectName(QStringLiteral("MapView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _list = new StepList(*parts.theme, this);
    _list->setObjectName(QStringLiteral("mapList"));
    _list->setAccessibleName(translate(QStringLiteral("stepperMap")));
    layout->addWidget(_list);
    if (parts.tallo)
        connect(parts.tallo, &TalloService::changed, this, [this] {
            // A change while the step is inactive can be ignored, because enter() clears
            // _checkedFolder and checks again.
            if (_activity->isActive())
                checkFolder();
        });
    _activity = new StepActivity(
        parts.stepper, step, [this] { enter(); }, [this] { leave(); }, this);
    // Started after the assignment, since the code that enter() queues reads _activity.
    _activity->start();
}

void MapView::enter()
{
    if (_parts.keepAwake)
        _parts.keepAwake->release();
    const auto &selected = _parts.views->selectedVehicle;
    _updates = selected ? _parts.updates->fullUpdatesByVin.value(selected->vin()).fullUpdates() : QList<FullUpdate>();
    if (_updates.isEmpty())
        _logger.warning(QStringLiteral("No map updates available."));
    // Updates count as fitting until the check reports, so the result list matches _updates by
    // index from the start.
    _checkResults = QList<DownloadValidatorResult>(_updates.size(), DownloadValidatorResult::dwnl_0);
    _checkedFolder.clear();
    _singleUpdateFits = false;
    buildCards();
    // After this turn of the event loop, like every step's default.
    QTimer::singleShot(0, this, [this] {
        // The step may have been left before the timer fires.
        if (!_activity->isActive())
            return;
        applySingleUpdateDefault();
        checkFolder();
    });
}

void MapView::leave()
{
    // Makes a check that is still running outdated, so its results are dropped when they arrive.
    ++_checkGeneration;
    _checking = false;
}

void MapView::buildCards()
{
    qDeleteAll(_cards);
    _cards.clear();
    for (qsizetype i = 0; i < _updates.size(); ++i) {
        auto *card = new MivraMapCard(_parts, _updates.at(i), i, isSelectable(i), _checkResults.at(i));
        _list->addCard(card);
        _cards << card;
    }
}

bool MapView::isSelectable(qsizetype index) const
{
    // A lone update cannot be picked by hand; applySingleUpdateDefault() decides on it. With two
    // or more, the ones that pass the check can be picked.
    return _updates.size() > 1 && _checkResults.value(index) == DownloadValidatorResult::dwnl_0;
}

void MapView::applySingleUpdateDefault()
{
    if (_updates.isEmpty())
        return;
    // The flag is true just for a lone update that passed. It is false on the first call after
    // enter(), and runFolderCheck() calls again once the result is known.
    _parts.views->setDefaultSelectedMap(_updates.constFirst(), _updates.size() == 1 && _singleUpdateFits);
}

void MapView::checkFolder()
{
    const QString folder = _parts.tallo ? _parts.tallo->path() : QString();
    // The change signal can arrive without a new path, and this avoids repeating the check. An
    // empty path equals the cleared _checkedFolder, so it starts no check.
    if (folder == _checkedFolder)
        return;
    _checkedFolder = folder;
    _checking = true;
    // The results arrive on this thread.
    Async::launch(runFolderCheck(folder, ++_checkGeneration), QStringLiteral("the download folder check"));
}

// The folder is taken by value because the coroutine outlives the caller's variable once it
// suspends.
QCoro::Task<> MapView::runFolderCheck(QString folder, quint64 generation)
{
    const auto alive = Async::guard(this);
    std::shared_ptr<DownloadValidations> validations = _parts.downloadValidations; // lives until the worker ends
    QList<qint64> sizes;
    for (const FullUpdate &update : std::as_const(_updates))
        sizes << update.contentLength();
    // The device library and the probe file: off the user-interface thread.
    QThreadPool *pool = _parts.deviceThread ? _parts.deviceThread : QThreadPool::globalInstance();
    // The worker gets copies and a shared pointer, not this object, so it can finish even if the
    // view is destroyed meanwhile.
    auto checking = QtConcurrent::run(pool, [validations, folder, sizes] {
        QList<DownloadValidatorResult> results;
        for (const qint64 size : sizes) {
            if (!validations) {
                results << DownloadValidatorResult::dwnl_9;
                continue;
            }
            const DownloadValidatorResult space = validations->hasEnoughSpace(folder, size);
            // The write test runs just when the space suffices; otherwise the space failure is the
            // result.
            results << (space == DownloadValidatorResult::dwnl_0 ? validations->touch(folder) : space);
        }
        return results;
    });
    const QList<DownloadValidatorResult> results = co_await std::move(checking);
    // If check 1 is running when the folder changes, check 2 raises the generation to 2. Check 1
    // then returns here without clearing _checking, which now belongs to check 2.
    if (!alive || generation != _checkGeneration)
        co_return;
    _checking = false;
    if (results.size() != _updates.size())
        co_return;
    _checkResults = results;
    // A map chosen before the results came in is deselected if it turns out not to fit. An index
    // outside the list is left alone.
    const qint64 selected = _parts.views->selectedMapIndex;
    if (selected >= 0 && selected < results.size() && results.at(selected) != DownloadValidatorResult::dwnl_0)
        _parts.views->resetMapSelection();
    if (_updates.size() == 1) {
        _singleUpdateFits = results.constFirst() == DownloadValidatorResult::dwnl_0;
        applySingleUpdateDefault();
    }
    refresh();
}

void MapView::refresh()
{
    for (qsizetype i = 0; i < _cards.size(); ++i)
        _cards.at(i)->setState(isSelectable(i), _checkResults.value(i));
}
