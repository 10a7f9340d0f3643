#pragma once

#include "controls/mivra_dialog_popup.h"
#include "data/zun.h"
#include "pages/app_context.h"
#include "service/security_service.h"
#include "unzipper/unzipper_manager.h"
#include "utils/logger.h"
#include "utils/progress_info_util.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ProgressWidget;
class USBErrorWidget;

// The copy area of the last step: unpacks the verified package onto the
// stick, polls the unpacking once a second, checks that every entry arrived,
// writes the activation file and marks the copy finished; shows the copy
// error with a retry or the stick error panel. It starts when it is made.
class CopyProgressWidget : public QWidget
{
    Q_OBJECT

public:
    // homeRoute: the page shown after a cancel (step 0, selections kept).
    CopyProgressWidget(const AppContext &context, const SecurityService &securityService, QString homeRoute,
                       QWidget *parent = nullptr);
    ~CopyProgressWidget() override;

    void refresh();
    // Ends this area's part at once (it is going): no more polls, no more
    // state changes, and its unpacker goes now rather than with the widget.
    void stop();

    // The stick as the texts name it: its name, else its mount point, in double quotation marks.
    static QString usbName(const std::optional<StorageDevice> &device);

private:
    // One unpacking at a time: none yet (or a retry asked for one), one on its
    // way (set up, unpacking, being checked), or one that has ended.
    enum class Run { wanted, running, ended };

    void _getVehicleZun();
    QCoro::Task<> _setupAndUnzip();
    void _startProgressTimer();
    void stopProgressTimer();
    void onTick();
    QCoro::Task<> finishCopy(QString target);
    void onRetry();
    void stepperListener();
    void _cancelPopUp();
    void _onWindowClosePopup();
    // The question's answer "go on": the copy carries on and the question goes.
    void continueProcess();
    void _cancelCopyProcess();
    void onWindowClose();
    void showDialog(MivraDialogPopup::Description description, const QString &name);

    AppContext _context;
    const SecurityService &_securityService;
    const ThemeController &_theme;
    Logger &_logger;
    QString _homeRoute;
    std::unique_ptr<UnzipperManager> unzipperManager;
    ProgressInfoUtil estimator;
    FileSizeConverter _sizes;
    bool _showProgress = false;
    double totalSize = 0;
    std::optional<Zun> zun;
    std::unique_ptr<PeriodicTimer> _progressTimer;
    bool _polling = false;
    Run _run = Run::wanted;
    bool _stopped = false;
    QString _target;
    int _closeListener = 0;
    QPointer<MivraDialogPopup> _dialog;
    ProgressWidget *_view = nullptr;
    USBErrorWidget *_stickError = nullptr;
};
