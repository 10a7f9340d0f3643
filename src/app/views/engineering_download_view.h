#pragma once

#include "pages/app_context.h"

#include <QPointer>
#include <QWidget>

class StepActivity;

// The engineering workflow's last step: the selected update downloaded and
// verified into the download folder, with no stick to copy to. The computer
// stays awake from the first time the step shows.
class EngineeringDownloadView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int step = 2;

    explicit EngineeringDownloadView(const AppContext &context, QWidget *parent = nullptr);

    void refresh();

private:
    void enter();
    void leave();

    AppContext _context;
    StepActivity *_activity = nullptr;
    QWidget *_areaSlot = nullptr;
    QPointer<QWidget> _area;
};
