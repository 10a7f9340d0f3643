#include "pages/process_completed_page.h"

ProcessCompletedPage::ProcessCompletedPage(const AppContext &context, std::function<void()> openHelp, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(context);
    Q_UNUSED(openHelp);
    setObjectName(QStringLiteral("ProcessCompletedPage"));
}
