#pragma once

#include "controls/mivra_dialog_popup.h"
#include "downloader/download_task.h"
#include "pages/app_context.h"
#include "utils/logger.h"
#include "utils/progress_info_util.h"
#include "utils/progress_stall_detector.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ProgressWidget;

// The download area of the last step: prepares the download of the selected
// update, checks the source checksum, runs and polls the transfer once a
// second, verifies the file and checks the stick once more; shows progress,
// speed and time left or what failed, and asks before cancel and close. It
// starts when it is made and stops when it goes.
class DownloadProgressWidget : public QWidget
{
    Q_OBJECT

public:
    // homeRoute: the page shown after a restart (step 0, selections kept).
    DownloadProgressWidget(const AppContext &context, double totalSize, QString fileName, QString homeRoute,
                           QWidget *parent = nullptr);
    ~DownloadProgressWidget() override;

    void refresh();
    // Ends this area's part at once (it is going): no more polls, no more
    // state changes, a running check stops at its next block.
    void stop();

private:
    enum class Dialog { cancelDownload, cancelVerification, closeDuringDownload, closeDuringVerification };

    void setupDownload();
    QCoro::Task<> runSetup(int run, QString storageType, QString session, QString url, QString checksum);
    void watchTask();
    void _startProgressTimer();
    void stopProgressTimer();
    void onTick();
    QCoro::Task<> verify();
    void _pauseDownload();
    void resumeDownload();
    void onPauseButton();
    QCoro::Task<> _cancelDownload();
    void _cancelVerification();
    void _restartProcess();
    QCoro::Task<> _retryDownloadButtonAction();
    void stepperListener();
    void onWindowClose();
    void showDialog(Dialog dialog);
    // "Continue": the stepper goes on and the dialog closes.
    void continueProcess();
    void _closeActivePopup();
    void closeWindow();
    bool isPaused() const;

    AppContext _context;
    const ThemeController &_theme;
    Logger &_logger;
    double _totalSize;
    QString _fileName;
    QString _homeRoute;
    QString downloadPath;
    QString _url;
    std::shared_ptr<DownloadTask> task;
    int _statusListener = 0;
    int _validationListener = 0;
    int _setupRun = 0;
    std::unique_ptr<PeriodicTimer> _progressTimer;
    bool _polling = false;
    // The verification progress shown: none until the verification starts.
    bool _showValidation = false;
    bool _verifying = false;
    bool _completionSeen = false;
    bool _failureRecorded = false;
    bool _retrying = false;
    bool _stopped = false;
    // A pause made because a dialog opened; the dialog's end lifts it again.
    bool _pausedForDialog = false;
    ProgressInfoUtil estimator;
    FileSizeConverter _sizes;
    ProgressStallDetector _stall;
    int _closeListener = 0;
    QPointer<MivraDialogPopup> _dialog;
    ProgressWidget *_view = nullptr;
};
