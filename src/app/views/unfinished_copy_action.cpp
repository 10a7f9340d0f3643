/*
 * Offers to remove what an interrupted copy left on a stick. look() starts a coroutine that asks
 * the copy job, and setFound() shows or hides the widget by the answer; the button leads through a
 * confirmation dialog to runRemoval(). No look starts while another look or a removal runs, and
 * the generation number makes an answer stale once clear() or a removal has come in between.
 */
#include "views/unfinished_copy_action.h"

#include "controls/icon_text_button.h"
#include "controls/text_label.h"
#include "utils/async.h"
#include "utils/translations.h"
#include "workflow/open_question.h"

#include <QLabel>
#include <QVBoxLayout>

UnfinishedCopyAction::UnfinishedCopyAction(const Parts &parts, QWidget *parent) : QWidget(parent), _parts(parts)
{
    setObjectName(QStringLiteral("unfinishedCopyAction"));
    const ThemeController &theme = *parts.theme;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _button = new IconTextButton(theme, this);
    _button->setObjectName(QStringLiteral("removeUnfinishedCopy"));
    _button->set(theme.icons().close_regular(), translate(QStringLiteral("usbButtonRemoveUnfinished")));
    connect(_button, &QPushButton::clicked, this, &UnfinishedCopyAction::confirm);
    column->addWidget(_button, 0, Qt::AlignLeft);
    _note = plainLabel({}, this);
    _note->setObjectName(QStringLiteral("unfinishedCopyNote"));
    _note->setWordWrap(true);
    _note->setFont(theme.fonts().regular().bodySmall());
    _note->hide();
    column->addWidget(_note);
    hide();
}

UnfinishedCopyAction::~UnfinishedCopyAction()
{
    // The question goes with the widget; the stepper hears of it later, when
    // the page this widget belongs to is no longer being taken apart.
    if (_dialog) {
        // Cuts the closed handler first, so that closing the dialog does not call hidePopup() on
        // the stepper from within this destructor.
        disconnect(_dialog, nullptr, this, nullptr);
        _dialog->close();
        forgetOpenQuestion(_parts.stepper);
    }
}

void UnfinishedCopyAction::look(const StorageDevice &stick)
{
    // A call that is refused here is dropped, not queued, and leaves _stick as it was.
    if (_looking || _removing)
        return;
    _stick = stick;
    _looking = true;
    Async::launch(runLook(stick.mountingPoint(), _generation), QStringLiteral("looking for an unfinished copy"));
}

void UnfinishedCopyAction::clear()
{
    // A look started at generation 3 finds 4 here when it ends, so runLook() ignores its answer.
    // During a removal the widget stays up to show the note.
    ++_generation;
    if (!_removing)
        setFound(false);
}

QCoro::Task<> UnfinishedCopyAction::runLook(QString mountPoint, quint64 generation)
{
    const auto alive = Async::guard(this);
    // The coroutine holds its own share of the job, which keeps the job alive during the wait even
    // if the widget goes.
    std::shared_ptr<CopyJob> job = _parts.copyJob;
    auto looking = job->holdsUnfinishedCopy(mountPoint);
    const bool holds = co_await std::move(looking);
    if (!alive)
        co_return;
    // Reset for a stale answer too, or no later look() could start.
    _looking = false;
    if (generation == _generation && !_removing)
        setFound(holds);
}

void UnfinishedCopyAction::setFound(bool found)
{
    // A note on screen, such as the one after a failed removal, keeps the widget visible even when
    // nothing is found.
    setVisible(found || _removing || _note->isVisible());
    // USBErrorWidget answers found(true) with a refresh that looks again; the repeated answer
    // equals _found and ends the loop here.
    if (found == _found)
        return;
    _found = found;
    emit this->found(found);
}

void UnfinishedCopyAction::confirm()
{
    if (!_stick || _removing || _dialog)
        return;
    const QString name = _stick->name().value_or(_stick->mountingPoint());
    // The dialog's callbacks hold a guarded pointer, as they may be called when the widget is
    // gone.
    QPointer self(this);
    MivraDialogPopup::Description d;
    d.title = translate(QStringLiteral("popupRemoveUnfinishedTitle"),
                        {{QStringLiteral("usbName"), Translations::instance().quoted(name)}});
    d.message = translate(QStringLiteral("popupRemoveUnfinishedMessage"));
    d.secondaryLabel = translate(QStringLiteral("popupRemoveUnfinishedKeep"));
    d.secondarySize = QSize(166, 44);
    d.primaryLabel = translate(QStringLiteral("popupRemoveUnfinishedRemove"));
    d.primarySize = QSize(166, 44);
    d.onSecondary = [self] {
        if (self && self->_dialog)
            self->_dialog->close();
    };
    d.onClose = d.onSecondary;
    d.onPrimary = [self] {
        if (!self)
            return;
        if (self->_dialog)
            self->_dialog->close();
        Async::launch(self->runRemoval(self->_stick->mountingPoint()), QStringLiteral("removing an unfinished copy"));
    };
    _dialog = MivraDialogPopup::show(this, std::move(d), *_parts.theme);
    _dialog->setObjectName(QStringLiteral("removeUnfinishedDialog"));
    // Takes back the showPopup() below whenever the dialog reports that it closed, whichever
    // button led there.
    connect(_dialog, &MivraDialogPopup::closed, this, [this] { _parts.stepper->hidePopup(); });
    _parts.stepper->showPopup();
}

QCoro::Task<> UnfinishedCopyAction::runRemoval(QString mountPoint)
{
    const auto alive = Async::guard(this);
    _removing = true;
    ++_generation; // a look on its way saw the stick before
    _button->setEnabled(false);
    _note->setText(translate(QStringLiteral("usbMessageRemovingUnfinished")));
    _note->setStyleSheet(QStringLiteral("color: %1;").arg(_parts.theme->colors().secondaryText().name()));
    _note->show();
    std::shared_ptr<CopyJob> job = _parts.copyJob;
    auto removing = job->removeUnfinishedCopy(mountPoint);
    const bool removed = co_await std::move(removing);
    if (!alive)
        co_return;
    _removing = false;
    _button->setEnabled(true);
    if (removed) {
        // With the note hidden and _removing already false, setFound(false) can hide the whole
        // widget; either one left on would keep it visible.
        _note->hide();
        setFound(false);
    } else {
        _note->setText(translate(QStringLiteral("usbMessageRemoveUnfinishedFailed")));
        _note->setStyleSheet(QStringLiteral("color: %1;").arg(_parts.theme->colors().errorIconAndText().name()));
    }
    // Sent last, when the flags and the note are settled, because a listener may call look() or
    // clear() in return.
    emit this->removed(removed);
}
