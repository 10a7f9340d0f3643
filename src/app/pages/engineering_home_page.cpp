#include "pages/engineering_home_page.h"

#include "views/engineering_download_view.h"
#include "views/map_view.h"
#include "views/vehicle_view.h"

HomePage::Workflow EngineeringHomePage::engineeringWorkflow()
{
    Workflow workflow;
    workflow.objectName = QStringLiteral("engineeringHomePage");
    workflow.loggerName = QStringLiteral("EngineeringHomePage");
    workflow.labels = {QStringLiteral("stepperVehicle"), QStringLiteral("stepperMap"),
                       QStringLiteral("stepperDownload")};
    workflow.steps = [](const AppContext &context) -> QList<QWidget *> {
        return {new VehicleView(context), new MapView(context), new EngineeringDownloadView(context)};
    };
    workflow.downloadStep = EngineeringDownloadView::step;
    workflow.completesOnDownload = true;
    return workflow;
}

EngineeringHomePage::EngineeringHomePage(const AppContext &context, QWidget *parent)
    : HomePage(context, engineeringWorkflow(), parent)
{
}
