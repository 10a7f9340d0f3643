#pragma once

#include "workflow/app_context.h"
#include "utils/refresh_loop.h"

#include <QPointer>
#include <QWidget>

class DownloadProgressWidget;

// The engineering workflow's last step: the download area of the download
// step for the selected update, into the download folder, with no stick to
// copy to. The computer stays awake from the first time the step shows.
class EngineeringDownloadView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString engineeringHomeRoute = QStringLiteral("/engineeringHomePage");

    // The view of the workflow's step at index `step`.
    explicit EngineeringDownloadView(const AppContext &context, int step = 2, QWidget *parent = nullptr);
    ~EngineeringDownloadView() override;

    void refresh();

private:
    void refreshArea();

    AppContext _context;
    int _step;
    bool _ready = false;
    bool _shown = false;
    RefreshLoop _refreshLoop;
    QWidget *_areaSlot = nullptr;
    QPointer<DownloadProgressWidget> _area;
};
