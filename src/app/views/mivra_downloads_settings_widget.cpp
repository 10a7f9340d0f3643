/*
 * Builds the page where the user picks the download folder, sees the free space of its disk and
 * switches whether files are kept. Clicks start coroutines that hand the slow look-ups to a thread
 * pool and then return to update the labels. refresh() alone copies state into the folder, space
 * and toggle controls, so each change of that state is followed by a call to it. After every
 * co_await the alive guard is tested before a member is touched, because the page may have been
 * closed meanwhile.
 */
#include "views/mivra_downloads_settings_widget.h"

#include "components/icon_label.h"
#include "components/mivra_toggle.h"
#include "controls/change_download_folder_button.h"
#include "controls/elided_label.h"
#include "controls/heading_label.h"
#include "controls/text_label.h"
#include "controls/warning_widget.h"
#include "utils/async.h"
#include "utils/file_size_converter.h"
#include "utils/translations.h"
#include "validations/download_validator_result.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace {

// dwnl_0 is the passing result. Both fields start as refusals, so a check that never ran cannot
// count as passed.
struct FolderChecks
{
    DownloadValidatorResult writable = DownloadValidatorResult::dwnl_1;
    DownloadValidatorResult local = DownloadValidatorResult::dwnl_9;
};

// Carries the outcome from the pool thread back to the page: bytes on success, otherwise the error
// to log.
struct SpaceReading
{
    std::optional<qint64> bytes;
    std::optional<LogError> error;
};

} // namespace

// theme and tallo are dereferenced untested and must be set. stepper, views, deviceThread and the
// two callbacks may be empty, and each use of them allows for that.
MivraDownloadsSettingsWidget::MivraDownloadsSettingsWidget(const Parts &parts, QWidget *parent)
    : QWidget(parent), _parts(parts), _theme(*parts.theme),
      _logger(Logger::get(QStringLiteral("MivraDownloadsSettingsPopup"))), _keepFiles(parts.tallo->keepDownload())
{
    setObjectName(QStringLiteral("downloadsSettings"));
    const MivraColors &colors = _theme.colors();
    const MivraFonts &fonts = _theme.fonts();
    const QColor text = colors.defaultText();
    const QFont light = fonts.light().bodySmall();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 31, 16, 24);
    column->setSpacing(0);

    column->addWidget(new HeadingLabel(translate(QStringLiteral("settingsDownloadsTitle")),
                                       weighted(fonts.regular().bodyMedium()), text, this));
    column->addSpacing(8);
    column->addWidget(textLabel(translate(QStringLiteral("settingsDownloadsMessage")), light, text, this));
    column->addSpacing(8);
    auto *info = new QHBoxLayout;
    info->setSpacing(8);
    info->addWidget(new IconLabel(_theme.icons().information_regular(), 16, colors.defaultStaticIcon(), this), 0,
                    Qt::AlignTop);
    info->addWidget(textLabel(translate(QStringLiteral("settingsDownloadsInfo")), light, text, this), 1);
    column->addLayout(info);
    column->addSpacing(28);

    column->addWidget(textLabel(translate(QStringLiteral("settingsDownloadsLabelLocation")),
                                weighted(fonts.regular().bodySmall()), text, this));
    column->addSpacing(8);
    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(16);
    _folder = new ElidedLabel(this);
    _folder->setObjectName(QStringLiteral("downloadFolder"));
    _folder->setFont(light);
    _folder->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
    folderRow->addWidget(_folder, 1);
    _change = new ChangeDownloadFolderButton(_theme, this);
    connect(_change, &QAbstractButton::clicked, this, &MivraDownloadsSettingsWidget::changeFolder);
    folderRow->addWidget(_change);
    column->addLayout(folderRow);
    column->addSpacing(8);
    // The widget gets a pointer to _warning, so runChangeFolder() steers the message through that
    // object and needs no pointer to the widget.
    auto *warning = new WarningWidget(&_warning, WarningLocation::settings, 0, _theme, this);
    warning->setObjectName(QStringLiteral("downloadsWarning"));
    column->addWidget(warning);
    // The warning is about the folder just chosen, not the one above.
    _rejected = new ElidedLabel(this);
    _rejected->setObjectName(QStringLiteral("rejectedFolder"));
    _rejected->setFont(light);
    _rejected->setStyleSheet(QStringLiteral("color: %1;").arg(colors.errorIconAndText().name()));
    // Hidden until a folder is refused, so no empty row takes up space.
    _rejected->hide();
    column->addWidget(_rejected);
    column->addSpacing(8);
    _space = textLabel(QString(), light, text, this);
    _space->setObjectName(QStringLiteral("freeSpace"));
    column->addWidget(_space);
    column->addSpacing(28);

    column->addWidget(textLabel(translate(QStringLiteral("settingsDownloadsLabelManageDownloads")),
                                weighted(fonts.regular().bodySmall()), text, this));
    column->addSpacing(12);
    auto *toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(12);
    const QString toggleText = translate(QStringLiteral("settingsDownloadsToggle"));
    toggleRow->addWidget(textLabel(toggleText, light, text, this));
    _toggle = new MivraToggle([this] { toggleKeepFiles(); }, _keepFiles, _theme, this);
    _toggle->setObjectName(QStringLiteral("keepFilesToggle"));
    // The caption is a separate label, so the toggle needs the text as its own name for screen
    // readers.
    _toggle->setAccessibleName(toggleText);
    toggleRow->addWidget(_toggle);
    _toggleState = textLabel(QString(), light, text, this);
    _toggleState->setObjectName(QStringLiteral("keepFilesState"));
    toggleRow->addWidget(_toggleState);
    toggleRow->addStretch(1);
    column->addLayout(toggleRow);
    column->addStretch(1);

    // Step and phase decide whether the folder may change, so both controllers trigger a refresh.
    // Without them the page still works and the folder is not blocked.
    if (_parts.stepper)
        connect(_parts.stepper, &MivraStepperController::changed, this, &MivraDownloadsSettingsWidget::refresh);
    if (_parts.views)
        connect(_parts.views, &MivraViewsController::changed, this, &MivraDownloadsSettingsWidget::refresh);
    connect(_parts.tallo, &TalloService::changed, this, &MivraDownloadsSettingsWidget::refresh);
    // Fills the labels before the first reading is in; the space line stays hidden until
    // updateFreeSpace() has a figure.
    refresh();
    Async::launch(updateFreeSpace(), QStringLiteral("the free space reading"));
}

// Example: on the last step with the copy unfinished the result is true; once copyFinished() is
// true or the phase is downloadFailed it is false. It is also false before the last step or when
// either controller is absent.
bool MivraDownloadsSettingsWidget::isFolderChangeBlocked() const
{
    const MivraStepperController *stepper = _parts.stepper;
    const MivraViewsController *views = _parts.views;
    // Nothing of the package is in use once it is copied or when its download failed for good.
    return stepper && views && stepper->isLastStep() && !views->copyFinished()
        && views->phase() != WorkflowPhase::downloadFailed;
}

void MivraDownloadsSettingsWidget::refresh()
{
    _folder->setText(_parts.tallo->path());
    _change->setEnabled(!isFolderChangeBlocked());
    // With no reading yet this text has a gap where the figure belongs, which is why the next
    // statement hides the label.
    _space->setText(translate(QStringLiteral("settingsDownloadsDiskSpace")) + QLatin1Char(' ')
                    + _freeSpace.value_or(QString()) + QStringLiteral(" GB"));
    _space->setVisible(_freeSpace.has_value());
    _toggle->setValue(_keepFiles);
    _toggleState->setText(
        translate(_keepFiles ? QStringLiteral("settingsDownloadsOn") : QStringLiteral("settingsDownloadsOff")));
}

void MivraDownloadsSettingsWidget::changeFolder()
{
    // Tested here as well as on the button, since this method is public and can be called without
    // a click. _checking keeps a second probe from starting beside a running one.
    if (_checking || isFolderChangeBlocked())
        return;
    // The outcome shows on the page.
    Async::launch(runChangeFolder(), QStringLiteral("changing the download folder"));
}

// Asks for a folder, probes it on a pool thread, then either stores it or shows why it was
// refused. A refused folder never reaches tallo, so the old path stays in force.
QCoro::Task<> MivraDownloadsSettingsWidget::runChangeFolder()
{
    const auto alive = Async::guard(this);
    const QString old = _parts.tallo->path();
    // An empty answer means that no folder was chosen, or that there is no chooser; the coroutine
    // then ends without folderChecked.
    const QString chosen = _parts.chooseFolder ? _parts.chooseFolder(window(), old) : QString();
    if (!alive || chosen.isEmpty())
        co_return;

    // Set only after a folder was chosen, so the early return above has nothing to reset.
    _checking = true;
    // The task holds its own shared pointer, so the validations outlive the page if it is closed
    // during the probe.
    std::shared_ptr<DownloadValidations> validations = _parts.downloadValidations;
    // The local-disk look-up calls the device library: on its thread.
    QThreadPool *pool = _parts.deviceThread ? _parts.deviceThread : QThreadPool::globalInstance();
    // The task works on copies and never touches the widget, which belongs to the GUI thread. If
    // touch() returns dwnl_0 but isLocalDisk() throws, writable is set back to dwnl_1 and the
    // folder is refused.
    auto checking = QtConcurrent::run(pool, [validations, chosen] {
        FolderChecks checks;
        try {
            checks.writable = validations->touch(chosen);
            checks.local = validations->isLocalDisk(chosen);
        } catch (const std::exception &) {
            checks.writable = DownloadValidatorResult::dwnl_1; // any failure of the probe: not usable
        }
        return checks;
    });
    const FolderChecks checks = co_await std::move(checking);
    if (!alive)
        co_return;
    _checking = false;

    // Shows the message together with the refused folder, because the folder label above still
    // names the stored one.
    auto reject = [&](DownloadValidatorResult result) {
        const QString key = DownloadValidatorResults::messageKey(result);
        _warning.setMessageId(key);
        _warning.show();
        _rejected->setText(translate(QStringLiteral("settingsDownloadsRejectedFolder"),
                                     {{QStringLiteral("folder"), QDir::toNativeSeparators(chosen)}}));
        _rejected->show();
        _logger.warning(QStringLiteral("There was an error changing the download folder from: ") + old
                        + QStringLiteral(" to: ") + chosen + QStringLiteral(", message: ") + key);
    };
    // The write check takes precedence: when both checks fail, the user sees the message for
    // writable only.
    if (checks.writable != DownloadValidatorResult::dwnl_0) {
        reject(checks.writable);
    } else if (checks.local == DownloadValidatorResult::dwnl_0) {
        // A folder that passes clears what an earlier refusal left on the page.
        _warning.hide();
        _rejected->hide();
        if (chosen != old)
            _logger.info(QStringLiteral("Changing settings: download folder from: ") + old + QStringLiteral(" to: ")
                         + chosen);
        // The path must be stored before the space is read, because updateFreeSpace() asks tallo
        // for the folder and would otherwise measure the old one.
        auto storing = _parts.tallo->setPath(chosen);
        co_await std::move(storing);
        if (!alive)
            co_return;
        auto reading = updateFreeSpace();
        co_await std::move(reading);
        if (!alive)
            co_return;
    } else {
        reject(checks.local);
    }
    // Sent for refused and stored folders alike, and after a stored one only when its space
    // reading has ended.
    emit folderChecked();
}

// Fetches the stored path, asks the device service for its free space on a pool thread and
// publishes the figure through refresh().
QCoro::Task<> MivraDownloadsSettingsWidget::updateFreeSpace()
{
    const auto alive = Async::guard(this);
    // Numbers this reading so that a slow one cannot overwrite a newer one. If the constructor's
    // reading is 1 and a folder change starts 2, then 1 finds _spaceReading at 2 when it returns
    // and is dropped.
    const quint64 reading = ++_spaceReading;
    auto readingPath = _parts.tallo->getPath();
    const std::optional<QString> folder = co_await std::move(readingPath);
    if (!alive)
        co_return;
    // The service is fetched here, outside the pool task, and may be null; the task then reports
    // an error in place of a figure.
    std::shared_ptr<StorageDeviceDetectionService> devices = _parts.storageDeviceService ? _parts.storageDeviceService()
                                                                                         : nullptr;
    const QString path = folder.value_or(QString());
    QThreadPool *pool = _parts.deviceThread ? _parts.deviceThread : QThreadPool::globalInstance();
    auto asking = QtConcurrent::run(pool, [devices, path] {
        SpaceReading result;
        try {
            if (path.isEmpty())
                result.error = LogError(QStringLiteral("StateException"), QStringLiteral("No download folder."));
            else if (!devices)
                result.error = LogError(QStringLiteral("StateException"), QStringLiteral("No storage device service."));
            else
                result.bytes = devices->getLocalSpace(path);
        } catch (const std::exception &e) {
            // The exception is turned into a value, so the logging can happen back on the page's
            // side.
            result.error = LogError(e);
        }
        return result;
    });
    const SpaceReading space = co_await std::move(asking);
    if (!alive || reading != _spaceReading)
        co_return; // gone, or a later reading is under way
    if (space.bytes) {
        _freeSpace = FileSizeConverter().formatNumberGB(double(*space.bytes));
    } else {
        _logger.severe(QStringLiteral("Error retrieving available space."), space.error);
    }
    // Runs after a failure too, so whoever waits for freeSpaceRead is not left hanging by an
    // error.
    refresh();
    emit freeSpaceRead();
}

// Flips the value and shows it at once, without waiting for the storing. From true, a click gives
// false, the label switches to the off text and false goes to tallo.
void MivraDownloadsSettingsWidget::toggleKeepFiles()
{
    _keepFiles = !_keepFiles;
    refresh();
    Async::launch(storeKeepFiles(_keepFiles), QStringLiteral("storing the keep-files option"));
}

// Takes the value as a parameter, so each click stores its own choice even if _keepFiles has been
// flipped again since.
QCoro::Task<> MivraDownloadsSettingsWidget::storeKeepFiles(bool keep)
{
    // tallo is guarded along with the page because it is read again after the wait.
    const auto alive = Async::guard(this, _parts.tallo);
    auto storing = _parts.tallo->setKeepDownloadOption(keep);
    co_await std::move(storing);
    if (!alive)
        co_return;
    _logger.info(QStringLiteral("New value for keep files ")
                 + (_parts.tallo->keepDownload() ? QStringLiteral("true") : QStringLiteral("false")));
    refresh();
}
