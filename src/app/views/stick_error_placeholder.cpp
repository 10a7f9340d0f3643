/*
 * Builds a fixed error panel from a ProgressWidget: a full bar, an error line and a button back to
 * the USB step. Only the title changes later: refresh() rewrites it with the selected stick's name
 * when the views controller reports a change.
 */
#include "views/stick_error_placeholder.h"

#include "controls/icon_text_button.h"
#include "utils/translations.h"
#include "views/copy_progress_widget.h"
#include "views/progress_widget.h"

#include <QVBoxLayout>

// The context's theme, views and stepper must be set: they are used without a null check.
StickErrorPlaceholder::StickErrorPlaceholder(const AppContext &context, QWidget *parent)
    : QWidget(parent), _context(context), _logger(Logger::get(QStringLiteral("USBErrorWidget")))
{
    setObjectName(QStringLiteral("USBErrorWidget"));
    const ThemeController &theme = *context.theme;
    const MivraColors &colors = theme.colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *view = new ProgressWidget(theme, this);
    view->setObjectName(QStringLiteral("usbErrorView"));
    view->setIcon(theme.icons().duplicate_regular(), colors.defaultStaticIcon());
    view->setBar(1.0, colors.redTagBg());
    view->setLowerLine(translate(QStringLiteral("copyMessageErrorUSB")), colors.errorIconAndText());
    view->action()->setObjectName(QStringLiteral("selectUsbButton"));
    view->action()->set(theme.icons().arrow_chevron_right_regular(), translate(QStringLiteral("copyButtonSelectUSB")));
    view->action()->show();
    connect(view->action(), &QPushButton::clicked, this, &StickErrorPlaceholder::goToUsbStep);
    column->addWidget(view);
    // Must be set before refresh() can run, because refresh() writes the title through it.
    _view = view;
    connect(context.views, &MivraViewsController::changed, this, &StickErrorPlaceholder::refresh);
    // The signal only tells of later changes, so the first title is written by a direct call.
    refresh();
}

void StickErrorPlaceholder::refresh()
{
    _view->setTitle(translate(QStringLiteral("copyMessageCopyFailed"),
                              {{QStringLiteral("usbName"), CopyProgressWidget::usbName(_context.views->selectedUsbDevice)}}),
                    _context.theme->colors().defaultText());
}

void StickErrorPlaceholder::goToUsbStep()
{
    _logger.info(QStringLiteral("Go to USB drive clicked."));
    _context.stepper->previous();
    _context.views->finishDownloadValidation();
}
