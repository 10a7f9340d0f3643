#pragma once

#include "pages/app_context.h"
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
    static constexpr int step = 2;
    static inline const QString engineeringHomeRoute = QStringLiteral("/engineeringHomePage");

    explicit EngineeringDownloadView(const AppContext &context, QWidget *parent = nullptr);
    ~EngineeringDownloadView() override;

    void refresh();

private:
    void refreshArea();

    AppContext _context;
    bool _ready = false;
    bool _shown = false;
    RefreshLoop _refreshLoop;
    QWidget *_areaSlot = nullptr;
    QPointer<DownloadProgressWidget> _area;
};
