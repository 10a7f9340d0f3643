#include "views/download_and_copy_view.h"

DownloadAndCopyView::DownloadAndCopyView(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    Q_UNUSED(context);
    setObjectName(QStringLiteral("DownloadAndCopyView"));
}
