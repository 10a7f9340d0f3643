#pragma once

#include "components/mivra_stepper_controller.h"
#include "controllers/mivra_updates_controller.h"
#include "controllers/mivra_views_controller.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"
#include "workflow/copy_job.h"

#include <QWidget>

class QLabel;
class UnfinishedCopyAction;
class QPushButton;

// The copy screen's panel for a stick that was refused before copying or
// failed during it: a full red bar, why in the user's words and a way back to
// the USB step. A stick refused only for what an interrupted copy left offers
// to remove that, and the copy then starts again.
class USBErrorWidget : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        MivraViewsController *views = nullptr;
        MivraUpdatesController *updates = nullptr;
        std::shared_ptr<CopyJob> copyJob; // none: no unfinished copy is looked for

        Parts() = default;
        template <class Source>
        Parts(const Source &source)
            : theme(source.theme), stepper(source.stepper), views(source.views), updates(source.updates),
              copyJob(source.copyJob)
        {
        }
    };

    explicit USBErrorWidget(const Parts &parts, QWidget *parent = nullptr);

    void refresh();
    // Gives the focus to the message that says why.
    void announce();

private:
    void goToUsbStep();

    Parts _parts;
    Logger &_logger;
    QLabel *_title = nullptr;
    QLabel *_message = nullptr;
    UnfinishedCopyAction *_unfinished = nullptr;
};
