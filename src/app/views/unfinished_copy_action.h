#pragma once

#include "components/mivra_stepper_controller.h"
#include "controls/mivra_dialog_popup.h"
#include "data/storage_device.h"
#include "themes/theme_controller.h"
#include "workflow/copy_job.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class IconTextButton;
class QLabel;

// "Remove the unfinished copy" for a stick that holds only what an
// interrupted copy of the chosen package left: hidden until look() finds
// one; the removal is confirmed first and runs on a worker thread.
class UnfinishedCopyAction : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraStepperController *stepper = nullptr;
        std::shared_ptr<CopyJob> copyJob;

        Parts() = default;
        template <class Source>
        Parts(const Source &source) : theme(source.theme), stepper(source.stepper), copyJob(source.copyJob)
        {
        }
    };

    explicit UnfinishedCopyAction(const Parts &parts, QWidget *parent = nullptr);
    ~UnfinishedCopyAction() override;

    // Looks at the stick (unless a look or a removal runs); found() tells.
    void look(const StorageDevice &stick);
    // Nothing to offer: hidden, and a look on its way no longer counts.
    void clear();
    bool hasFound() const { return _found; }

signals:
    void found(bool found);
    // The removal ended; the stick is empty when it succeeded.
    void removed(bool succeeded);

private:
    QCoro::Task<> runLook(QString mountPoint, quint64 generation);
    QCoro::Task<> runRemoval(QString mountPoint);
    void confirm();
    void setFound(bool found);

    Parts _parts;
    std::optional<StorageDevice> _stick;
    IconTextButton *_button = nullptr;
    QLabel *_note = nullptr;
    QPointer<MivraDialogPopup> _dialog;
    bool _found = false;
    bool _looking = false;
    bool _removing = false;
    quint64 _generation = 0;
};
