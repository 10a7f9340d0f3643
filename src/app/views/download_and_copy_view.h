#pragma once

#include "workflow/app_context.h"
#include "utils/logger.h"
#include "utils/refresh_loop.h"

#include <QPointer>
#include <QWidget>

class CopyProgressWidget;
class CopyStandbyWidget;
class DownloadProgressWidget;
class ProgressWidget;

// The last step: the download, its check and the copy onto the stick. While
// the step is shown the computer is kept awake; the download area and the
// copy area start when the step and the workflow state call for them and
// stop when they no longer do.
class DownloadAndCopyView : public QWidget
{
    Q_OBJECT

public:
    // The view of the workflow's step at index `step`.
    explicit DownloadAndCopyView(const AppContext &context, int step = 3, QWidget *parent = nullptr);
    ~DownloadAndCopyView() override;

    void refresh();

private:
    void refreshAreas();

    AppContext _context;
    int _step;
    Logger &_logger;
    bool _ready = false;
    bool _shown = false;
    RefreshLoop _refreshLoop;
    ProgressWidget *_finishedLine = nullptr;
    CopyStandbyWidget *_standby = nullptr;
    QWidget *_downloadSlot = nullptr;
    QWidget *_copySlot = nullptr;
    QPointer<DownloadProgressWidget> _downloadArea;
    QPointer<CopyProgressWidget> _copyArea;
};
