#include "views/usb_view.h"

USBView::USBView(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    Q_UNUSED(context);
    setObjectName(QStringLiteral("USBView"));
}
