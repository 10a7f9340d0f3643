#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/download_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "downloader/download_task.h"
#include "service/metric_stream_service.h"
#include "service/stick_check.h"
#include "service/tallo_service.h"
#include "utils/logger.h"
#include "utils/periodic_timer.h"
#include "utils/progress_info_util.h"
#include "utils/progress_stall_detector.h"

#include <QObject>

#include <functional>
#include <memory>

// The download of the chosen update, apart from any widget: prepares it,
// checks the source checksum, runs the transfer and polls it once a second,
// verifies the file and, where a copy follows, checks the stick once more.
// It lives for the run, so a page built again (a new language) shows the
// download that runs rather than starting another.
//
// A question about the work (any dialog the stepper knows of) holds it: the
// transfer pauses until the answer, and a check that ends meanwhile reports
// only once the question is answered.
class DownloadJob : public QObject
{
    Q_OBJECT

public:
    // What follows a verified download.
    enum class Ending {
        copy,     // the stick is checked once more and the copy takes over
        download, // nothing: the workflow ends with the verified download
    };

    // What a download works with; every part lives longer than the job.
    struct Parts
    {
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        MivraStepperController *stepper = nullptr;
        TalloService *tallo = nullptr; // the download folder
        // The download controller of the moment (the engineering region may
        // change it between downloads); a download keeps the one it began with.
        std::function<DownloadController *()> controller;
        MetricStreamService *metrics = nullptr;
        StickCheck checkStick;
        PeriodicTimerFactory timers = makeQtPeriodicTimer;
    };

    explicit DownloadJob(Parts parts, QObject *parent = nullptr);
    ~DownloadJob() override;

    // Starts the chosen update's download unless this workflow's download is
    // under way or has ended; a workflow started over starts a new one.
    void start(Ending ending);
    // The user's pause and resume.
    void pause();
    void resume();
    // The transfer stops, its partial file goes and the workflow starts over
    // at the first step.
    QCoro::Task<> cancel();
    // The check stops and the workflow starts over at the first step.
    void cancelVerification();
    // "Download again" after a damaged download: the file goes and the
    // download starts from nothing.
    QCoro::Task<> retry();
    // "Try again" after a transfer that failed for good: a fresh set-up and
    // transfer in the folder set now (a partial file goes on where it stopped;
    // one left in another folder is removed). A new folder chosen after a
    // failure the folder caused does the same by itself.
    QCoro::Task<> tryAgain();
    // The workflow completed: the downloaded package goes from the folder,
    // once per download however often the completion page is built.
    void removePackage();

    bool isPaused() const;
    // What follows this workflow's verified download.
    Ending ending() const { return _ending; }
    bool isVerifying() const { return _verifying; }
    // The verification's progress, 0 until it starts.
    double verificationProgress() const;
    DownloadStatus status() const;
    double progress() const;
    double totalSize() const { return _totalSize; }
    bool isStalled() const { return _stall.isStalled(); }
    const ProgressInfoUtil &estimator() const { return _estimator; }
    const std::shared_ptr<DownloadTask> &task() const { return _task; }
    // Why the transfer failed for good; none while it has not.
    std::optional<DownloadFailure> failure() const;

signals:
    // Anything shown changed: status, progress, the verification.
    void changed();

private:
    QCoro::Task<> setUp(int run, QString storageType, QString session, QString url, QString checksum);
    void watchTask();
    void startPolling();
    void stopPolling();
    void onTick();
    QCoro::Task<> verify(int run);
    void startOver();
    void forget();
    void stepperListener();
    void viewsListener();
    void folderListener();
    // The transfer's file before it is complete; empty before the set-up.
    QString partialPath() const;
    // The download folder is no longer the one the file was set up in.
    bool folderChanged() const;
    QCoro::Task<> startAgain(QString removeFirst, QString logLine);
    void useController(DownloadController *controller);

    Parts _parts;
    Logger &_logger;
    DownloadController *_controller = nullptr;
    Ending _ending = Ending::copy;
    bool _active = false; // started, and not started over since
    QString _fileName;
    QString _path;
    QString _url;
    double _totalSize = 0;
    std::shared_ptr<DownloadTask> _task;
    int _statusListener = 0;
    int _verificationListener = 0;
    int _run = 0; // the current run; work of an earlier one stops
    std::unique_ptr<PeriodicTimer> _progressTimer;
    bool _polling = false;
    bool _verifying = false;
    bool _verificationShown = false;
    bool _completionSeen = false;
    bool _failureRecorded = false;
    bool _retrying = false;
    // A pause made because a question opened; its answer lifts it again.
    bool _pausedForQuestion = false;
    bool _packageRemoved = false;
    ProgressInfoUtil _estimator;
    ProgressStallDetector _stall;
};
