#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "data/zun.h"
#include "service/metric_stream_service.h"
#include "service/security_service.h"
#include "service/stick_check.h"
#include "service/tallo_service.h"
#include "service/unfinished_copy.h"
#include "unzipper/unzipper_manager.h"
#include "utils/logger.h"
#include "utils/periodic_timer.h"
#include "utils/progress_info_util.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

// One copy of the verified package onto the chosen stick, apart from any
// widget: checks the stick at the mount point, unpacks, reads every file back
// from the stick, polls once a second, checks that every entry arrived, writes
// and reads back the activation file and marks the copy finished. It lives for the run, so a page built again (a new
// language) shows the copy that runs rather than starting another. An
// unpacking that ends while a question about the copy is open is checked and
// reported only once the question is answered.
class CopyJob : public QObject
{
    Q_OBJECT

public:
    // What a copy works with; every part lives longer than the job.
    struct Parts
    {
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        MivraStepperController *stepper = nullptr;
        TalloService *tallo = nullptr; // the download folder
        std::function<std::unique_ptr<UnzipperManager>()> unzipperManager;
        CopyStickCheck checkCopyStick = ::checkCopyStick;
        PeriodicTimerFactory timers = makeQtPeriodicTimer;
        MetricStreamService *metrics = nullptr; // none: no events
    };

    explicit CopyJob(Parts parts, QObject *parent = nullptr);
    ~CopyJob() override;

    // Starts a copy of the verified download unless one runs; the caller
    // decides that one is wanted.
    void start();
    // The unpacking stops; what is on the stick stays. No copy starts again
    // until a new download or "copy again".
    void cancel();
    // "Copy again" after missing files: the workflow goes back to a verified
    // download, and the next start copies over what the stick holds.
    void restart();

    // An interrupted copy of the chosen package is all the stick at the
    // mount point holds (the package's directory and the stick are read on
    // worker threads); false while no verified package is in the folder.
    QCoro::Task<bool> holdsUnfinishedCopy(QString mountPoint);
    // Removes that copy, and nothing else, from the stick; true when the
    // stick is then empty.
    QCoro::Task<bool> removeUnfinishedCopy(QString mountPoint);

    bool isRunning() const { return _running; }
    // Fraction 0..1 of the current copy; 0 until one started.
    double progress() const;
    // Every byte is written: the data is made durable on the stick, then
    // checked and the activation file written. The stick must stay in.
    bool isFinishing() const;
    // Every file is on the stick and the copy went on to read them back and
    // compare them with the package (a cancel there keeps it so); progress()
    // is the read back's.
    bool isChecking() const { return _checking; }
    double totalSize() const { return _totalSize; }
    const ProgressInfoUtil &estimator() const { return _estimator; }
    UnzipperManager *unzipper() const { return _unzipper.get(); }

signals:
    // Anything shown changed: progress, the run's end.
    void changed();

private:
    QCoro::Task<> setupAndUnzip();
    void onTick();
    QCoro::Task<> finishCopy(QString target);
    // What went wrong, as far as the copy itself can tell.
    enum class Failure {
        stick,        // the unpacking failed
        filesMissing, // entries are not on the stick after it
        notKept,      // the stick gave back other data than it was given
    };
    // A copy that failed names its cause (see the .cpp) and ends.
    QCoro::Task<> failCopy(QString target, Failure failure);
    // The verified package in the download folder, and its expected size.
    QString packagePath() const;
    std::optional<qint64> packageSize() const;
    // What a copy of the chosen package writes; none without the package.
    QCoro::Task<std::optional<UnfinishedCopy>> unfinishedCopy();
    // The chosen vehicle's activation record, when the update list has one.
    std::optional<Zun> chosenZun() const;
    void end();
    void stepperListener();
    void viewsListener();

    Parts _parts;
    SecurityService _securityService;
    Logger &_logger;
    std::unique_ptr<UnzipperManager> _unzipper;
    ProgressInfoUtil _estimator;
    std::unique_ptr<PeriodicTimer> _progressTimer;
    bool _polling = false;
    bool _running = false;
    bool _started = false;  // the unpacking of the current run is set up
    bool _checking = false; // the current run reached the read back
    bool _held = false;     // cancelled: no new start until the workflow moves on
    double _totalSize = 0;
    std::optional<Zun> _zun;
    QString _target;
    int _run = 0; // the current run; work of an earlier one stops
    // The package's directory as last read, kept while the file is unchanged:
    // the stick cards ask for it every second.
    struct PackageDirectory
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        QList<ArchiveEntry> entries;
    };
    std::optional<PackageDirectory> _directory;
};
