#include "views/map_view.h"

MapView::MapView(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    Q_UNUSED(context);
    setObjectName(QStringLiteral("MapView"));
}
