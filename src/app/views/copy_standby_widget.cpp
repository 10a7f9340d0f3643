/*
 * Builds a grey progress line for a copy that has not begun: the constructor sets the icon, bar
 * and waiting text once, and refresh rewrites the title whenever the views controller reports a
 * change.
 */
#include "views/copy_standby_widget.h"

#include "utils/translations.h"
#include "views/copy_progress_widget.h"

CopyStandbyWidget::CopyStandbyWidget(const Parts &parts, QWidget *parent)
    : ProgressWidget(*parts.theme, parent), _parts(parts)
{
    setObjectName(QStringLiteral("CopyStandbyWidget"));
    const MivraColors &colors = parts.theme->colors();
    setIcon(parts.theme->icons().duplicate_regular(), colors.disabledButtonBg());
    setWaitingBar(colors.disabledButtonBg());
    setLowerLine(translate(QStringLiteral("copyMessageCopyWaiting")), colors.disabledButtonBg());
    connect(parts.views, &MivraViewsController::changed, this, &CopyStandbyWidget::refresh);
    refresh();
}

void CopyStandbyWidget::refresh()
{
    // Only the title depends on the selected stick, so nothing else is redrawn here.
    setTitle(translate(QStringLiteral("copyMessageCopy"),
                       {{QStringLiteral("usbName"), CopyProgressWidget::usbName(_parts.views->selectedUsbDevice)}}),
             _parts.theme->colors().disabledButtonBg());
}
