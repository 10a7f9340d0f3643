#include "views/vehicle_view.h"

VehicleView::VehicleView(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    Q_UNUSED(context);
    setObjectName(QStringLiteral("VehicleView"));
}
