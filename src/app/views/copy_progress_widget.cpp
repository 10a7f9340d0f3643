#include "views/copy_progress_widget.h"

#include "controllers/download_controller.h"
#include "controls/icon_text_button.h"
#include "service/usb_status_util.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/stack_trace.h"
#include "utils/translations.h"
#include "views/progress_widget.h"
#include "views/usb_error_widget.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr std::chrono::seconds pollInterval{1};

} // namespace

CopyProgressWidget::CopyProgressWidget(const AppContext &context, const SecurityService &securityService,
                                       QString homeRoute, QWidget *parent)
    : QWidget(parent), _context(context), _securityService(securityService), _theme(*context.theme),
      _logger(Logger::get(QStringLiteral("CopyProgressWidget"))), _homeRoute(std::move(homeRoute)),
      unzipperManager(context.unzipperManager ? context.unzipperManager()
                                              : std::make_unique<UnzipperManager>(*context.metrics)),
      estimator([](const QString &key, const QMap<QString, QString> &values) {
          QHash<QString, QString> arguments;
          for (auto it = values.cbegin(); it != values.cend(); ++it)
              arguments.insert(it.key(), it.value());
          return translate(key, arguments);
      })
{
    setObjectName(QStringLiteral("CopyProgressWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _view = new ProgressWidget(_theme, this);
    column->addWidget(_view);
    _stickError = new USBErrorWidget(_context, this);
    _stickError->hide();
    column->addWidget(_stickError);
    connect(_view->action(), &QPushButton::clicked, this, &CopyProgressWidget::onRetry);
    // The end of an unpacking is handled at once rather than at the next poll.
    connect(unzipperManager.get(), &UnzipperManager::statusChanged, this, [this](UnzipperStatus status) {
        if (status == UnzipperStatus::finished || status == UnzipperStatus::cancelled
            || status == UnzipperStatus::error)
            QTimer::singleShot(0, this, &CopyProgressWidget::onTick);
    });

    _getVehicleZun();
    _context.stepper->hidePopup();
    QPointer self(this);
    _closeListener = _context.window->addCloseListener([self] {
        if (self)
            self->onWindowClose();
    });
    connect(_context.stepper, &MivraStepperController::changed, this, &CopyProgressWidget::stepperListener);
    connect(_context.views, &MivraViewsController::changed, this, &CopyProgressWidget::refresh);
    refresh();
}

CopyProgressWidget::~CopyProgressWidget()
{
    stop();
}

void CopyProgressWidget::stop()
{
    if (_stopped)
        return;
    _stopped = true;
    stopProgressTimer();
    _run = Run::ended;
    disconnect(_context.stepper, nullptr, this, nullptr);
    disconnect(_context.views, nullptr, this, nullptr);
    _context.window->removeCloseListener(_closeListener);
    // The question goes too, telling nobody: whoever stopped this area decides.
    if (_dialog) {
        disconnect(_dialog, nullptr, this, nullptr);
        _dialog->close();
    }
    // A manager that goes raises the library's one cancel flag: it must go
    // before the next copy screen clears that flag for its own unpacking.
    disconnect(unzipperManager.get(), nullptr, this, nullptr);
    unzipperManager.reset();
}

QString CopyProgressWidget::usbName(const std::optional<StorageDevice> &device)
{
    QString name;
    if (device)
        name = device->name().value_or(device->mountingPoint());
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void CopyProgressWidget::_getVehicleZun()
{
    const auto &vehicle = _context.views->selectedVehicle;
    if (vehicle && _context.updates->fullUpdatesByVin.contains(vehicle->vin()))
        zun = _context.updates->fullUpdatesByVin.value(vehicle->vin()).zun();
}

QCoro::Task<> CopyProgressWidget::_setupAndUnzip()
{
    const auto alive = Async::guard(this);
    MivraViewsController *views = _context.views;
    Logger &logger = _logger;
    _target = views->selectedUsbDevice ? views->selectedUsbDevice->mountingPoint() : QString();
    _showProgress = true;
    QStringList names;
    try {
        const QString source = DownloadController::finalFilePath(_context.tallo->path(),
                                                                 views->selectedUpdate
                                                                     ? views->selectedUpdate->fileName()
                                                                     : QString());
        unzipperManager->setupUnzipperManager(source, _target);
        // Reads the archive's directory only.
        totalSize = double(unzipperManager->totalSize());
        names = unzipperManager->allFiles();
        refresh(); // the size line shows the total at once, not at the next poll
    } catch (const std::exception &e) {
        // The unpacking is still started and reports its own failure.
        logger.severe(QStringLiteral("Error retrieving zip file info"), LogError(e), currentStackTrace());
    }
    // Whatever is at the mount point now is checked in full: a stick swapped
    // since it was chosen, or since the copy first started, is not written to.
    USBStatus verdict = USBStatus::unexpectedError;
    if (views->selectedUsbDevice && _context.checkCopyStick) {
        const FullUpdates entry = views->selectedVehicle
                                    ? _context.updates->fullUpdatesByVin.value(views->selectedVehicle->vin())
                                    : FullUpdates();
        const std::optional<qint64> size = views->selectedUpdate
                                             ? std::optional<qint64>(views->selectedUpdate->contentLength())
                                             : std::nullopt;
        auto checking = _context.checkCopyStick(*views->selectedUsbDevice, size, entry.headUnit(), views->copyStick,
                                                names);
        const CopyStickVerdict checked = co_await std::move(checking);
        if (!alive || _stopped || _run != Run::running)
            co_return;
        verdict = checked.status;
        if (verdict == USBStatus::allGood && !views->copyStick)
            views->copyStick = checked.identity;
    }
    logger.info(QStringLiteral("USB check before the copy: ") + USBStatuses::name(verdict));
    if (verdict != USBStatus::allGood) {
        _run = Run::ended;
        views->usbValidationFailed();
        co_return;
    }
    _startProgressTimer();
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer; // after the current frame
    if (!alive || _stopped || _run != Run::running)
        co_return;
    unzipperManager->startUnzip();
}

void CopyProgressWidget::_startProgressTimer()
{
    if (!_progressTimer)
        _progressTimer = _context.timers();
    _polling = true;
    _progressTimer->start(pollInterval, [this] { onTick(); });
}

void CopyProgressWidget::stopProgressTimer()
{
    _polling = false;
    if (_progressTimer)
        _progressTimer->stop();
}

void CopyProgressWidget::onTick()
{
    if (!_polling || _stopped)
        return;
    switch (unzipperManager->status()) {
    case UnzipperStatus::started: _logger.info(QStringLiteral("Unzip has been started.")); break;
    case UnzipperStatus::unzipping:
        estimator.calculateProgressInfo(unzipperManager->unzipProgress().value(), totalSize);
        if (int(std::trunc(estimator.lastProgress() * 100)) % 5 == 0)
            _logger.info(estimator.formatToLog());
        break;
    case UnzipperStatus::finished:
        stopProgressTimer();
        Async::launch(finishCopy(_target), QStringLiteral("finishing the copy"));
        break;
    case UnzipperStatus::cancelled:
        _logger.info(QStringLiteral("Unzip has been cancelled."));
        stopProgressTimer();
        _run = Run::ended;
        break;
    case UnzipperStatus::error:
        _logger.severe(QStringLiteral("Unzip error."));
        stopProgressTimer();
        _run = Run::ended;
        _context.views->usbValidationFailed();
        break;
    }
    refresh();
}

QCoro::Task<> CopyProgressWidget::finishCopy(QString target)
{
    const auto alive = Async::guard(this);
    Logger &logger = _logger;
    MivraViewsController *views = _context.views;
    logger.info(QStringLiteral("Unzip has been completed."));
    logger.info(QStringLiteral("Verifying the contents of the zipped files on USB drive."));
    QList<ArchiveEntry> entries;
    try {
        entries = unzipperManager->allEntries(); // the archive's directory only
    } catch (const std::exception &e) {
        logger.severe(QStringLiteral("Error retrieving zip file info"), LogError(e), currentStackTrace());
    }
    // The stick is slow: every entry is looked up on a worker thread.
    auto checking = QtConcurrent::run([entries, target] {
        USBStatusUtil util;
        return !entries.isEmpty() && util.verifyUSBEntries(entries, target);
    });
    const bool complete = co_await std::move(checking);
    if (!alive || _stopped)
        co_return;
    if (!complete) {
        logger.severe(QStringLiteral("Target folder does not have the same files."));
        _run = Run::ended;
        views->zipFileCopyError();
        co_return;
    }
    logger.info(QStringLiteral("Target folder has the same files, ending process."));

    if (zun) {
        auto writing = QtConcurrent::run([security = _securityService, record = *zun, target]() -> QString {
            try {
                security.addSecurityFile(record, target);
                return {};
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what());
            }
        });
        const QString failure = co_await std::move(writing);
        if (!alive || _stopped)
            co_return;
        if (!failure.isEmpty()) {
            // Not finished without its activation file: the copy can be made again.
            logger.severe(QStringLiteral("Cannot write the activation file: ") + failure);
            _run = Run::ended;
            views->zipFileCopyError();
            co_return;
        }
    }
    USBStatusUtil util;
    auto cleaning = util.deleteFilesOnUsb(target, entries);
    co_await std::move(cleaning);
    if (!alive || _stopped)
        co_return;
    _run = Run::ended;
    views->finishCopy();
}

void CopyProgressWidget::onRetry()
{
    _logger.info(QStringLiteral("Clicked restart unzip."));
    stopProgressTimer();
    _showProgress = false;
    estimator.reset();
    _run = Run::wanted;
    _context.views->restartCopy();
}

void CopyProgressWidget::stepperListener()
{
    const MivraStepperController &stepper = *_context.stepper;
    if (stepper.cancelRequested() && !_dialog)
        _cancelPopUp();
    if (stepper.logoutRequested() && _run == Run::running) {
        unzipperManager->cancelUnzip();
        stopProgressTimer();
        _run = Run::ended;
    }
}

void CopyProgressWidget::showDialog(MivraDialogPopup::Description description, const QString &name)
{
    description.onClose = description.onSecondary;
    _dialog = MivraDialogPopup::show(this, std::move(description), _theme);
    _dialog->setObjectName(name);
    connect(_dialog, &MivraDialogPopup::closed, this, [this] {
        _dialog.clear();
        _context.stepper->hidePopup();
        _context.stepper->setCancelRequested(false);
    });
    _context.stepper->showPopup();
}

void CopyProgressWidget::_cancelPopUp()
{
    QPointer self(this);
    MivraDialogPopup::Description d;
    d.title = translate(QStringLiteral("popupCancelCopyTitle"),
                        {{QStringLiteral("usbName"), usbName(_context.views->selectedUsbDevice)}});
    d.message = translate(QStringLiteral("popupCancelCopyMessage1"));
    d.note = translate(QStringLiteral("popupCancelCopyMessage2"));
    d.secondaryLabel = translate(QStringLiteral("popupCancelCopyContinue"));
    d.secondarySize = QSize(166, 44);
    d.onSecondary = [self] {
        if (self)
            self->continueProcess();
    };
    d.primaryLabel = translate(QStringLiteral("popupCancelCopyStop"));
    d.primarySize = QSize(138, 44);
    d.onPrimary = [self] {
        if (!self)
            return;
        self->_logger.info(QStringLiteral("Copy has been cancelled."));
        if (self->_dialog)
            self->_dialog->close();
        self->_cancelCopyProcess();
    };
    showDialog(std::move(d), QStringLiteral("cancelCopyDialog"));
}

void CopyProgressWidget::_onWindowClosePopup()
{
    QPointer self(this);
    MivraDialogPopup::Description d;
    d.title = translate(QStringLiteral("popupCloseCopyTitle"), {{QStringLiteral("brand"), getBrand()}});
    d.message = translate(QStringLiteral("popupCloseCopyMessage1"));
    d.note = translate(QStringLiteral("popupCloseCopyMessage2"));
    d.secondaryLabel = translate(QStringLiteral("popupCloseCopyCancel"));
    d.secondarySize = QSize(166, 44);
    d.onSecondary = [self] {
        if (self)
            self->continueProcess();
    };
    d.primaryLabel = translate(QStringLiteral("popupCloseCopyClose"));
    d.primarySize = QSize(166, 44);
    d.onPrimary = [self] {
        if (!self || self->_stopped)
            return;
        self->unzipperManager->cancelUnzip();
        self->_context.window->setPreventClose(false);
        self->_context.window->close();
    };
    showDialog(std::move(d), QStringLiteral("closeCopyDialog"));
}

void CopyProgressWidget::continueProcess()
{
    _context.stepper->continueProcess();
    if (_dialog)
        _dialog->close();
}

void CopyProgressWidget::_cancelCopyProcess()
{
    if (_stopped)
        return;
    unzipperManager->cancelUnzip();
    stopProgressTimer();
    _run = Run::ended;
    _context.views->restartProcess();
    _context.stepper->restart();
    if (_context.replaceRoute)
        _context.replaceRoute(_homeRoute);
}

void CopyProgressWidget::onWindowClose()
{
    if (!_context.stepper->popupShown())
        _onWindowClosePopup();
}

void CopyProgressWidget::refresh()
{
    if (_stopped)
        return;
    const MivraColors &colors = _theme.colors();
    const MivraIcons &icons = _theme.icons();
    const MivraViewsController &views = *_context.views;
    if (views.validationState == ValidationState::usbError) {
        _view->hide();
        _stickError->show();
        return;
    }
    _stickError->hide();
    _view->show();
    const QHash<QString, QString> stick{{QStringLiteral("usbName"), usbName(views.selectedUsbDevice)}};
    _view->setIcon(icons.duplicate_regular(), colors.defaultStaticIcon());
    IconTextButton *action = _view->action();
    if (views.validationState == ValidationState::copyError) {
        _view->setTitle(translate(QStringLiteral("copyMessageCopyFailed"), stick), colors.defaultText());
        _view->setBar(1.0, colors.errorIconAndText());
        _view->setLowerLine(translate(QStringLiteral("copyMessageErrorRetryCopy")), colors.errorIconAndText());
        action->set(icons.update_regular(), translate(QStringLiteral("downloadButtonRetryCopy")));
        action->show();
        return;
    }
    action->hide();
    const double progress = _showProgress ? unzipperManager->unzipProgress().value() : 0.0;
    _view->setTitle(translate(QStringLiteral("copyMessageCopyProgress"), stick) + QLatin1Char(' ')
                        + ProgressWidget::percentText(progress),
                    colors.defaultText());
    _view->setBar(progress, colors.inProgress());
    QString lower = ProgressWidget::sizeLine(progress, totalSize, _sizes);
    if (estimator.averageSpeed() > 0)
        lower += ProgressWidget::speedText(estimator.averageSpeed()) + QStringLiteral("  ·  ")
               + estimator.formattedEstimatedTime();
    _view->setLowerLine(lower, colors.defaultText());

    if (_context.stepper->isLastStep() && _run == Run::wanted && !views.copyFinished) {
        _run = Run::running;
        Async::launch(_setupAndUnzip(), QStringLiteral("the copy"));
    }
}
