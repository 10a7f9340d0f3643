#include "views/copy_standby_widget.h"

#include "utils/translations.h"
#include "views/copy_progress_widget.h"

CopyStandbyWidget::CopyStandbyWidget(const AppContext &context, QWidget *parent)
    : ProgressWidget(*context.theme, parent), _context(context)
{
    setObjectName(QStringLiteral("CopyStandbyWidget"));
    const MivraColors &colors = context.theme->colors();
    setIcon(context.theme->icons().duplicate_regular(), colors.disabledButtonBg());
    setBar(1.0, colors.disabledButtonBg());
    setLowerLine(translate(QStringLiteral("copyMessageCopyWaiting")), colors.disabledButtonBg());
    connect(context.views, &MivraViewsController::changed, this, &CopyStandbyWidget::refresh);
    refresh();
}

void CopyStandbyWidget::refresh()
{
    setTitle(translate(QStringLiteral("copyMessageCopy"),
                       {{QStringLiteral("usbName"), CopyProgressWidget::usbName(_context.views->selectedUsbDevice)}}),
             _context.theme->colors().disabledButtonBg());
}
