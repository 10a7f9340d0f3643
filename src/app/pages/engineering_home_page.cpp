/*
 * Supplies the engineering steps to the shared home page, which does the rest.
 */
#include "pages/engineering_home_page.h"

#include "views/engineering_download_view.h"

// Static, because the constructor needs the result before the object exists and the engineering
// page counts the steps without making this page.
HomePage::Workflow EngineeringHomePage::engineeringWorkflow()
{
    Workflow workflow;
    workflow.objectName = QStringLiteral("engineeringHomePage");
    workflow.loggerName = QStringLiteral("EngineeringHomePage");
    workflow.steps = {
        vehicleStep(),
        mapStep(),
        {QStringLiteral("stepperDownload"),
         [](const AppContext &context, int index) { return new EngineeringDownloadView(context, index); },
         {}},
    };
    // This workflow has no copy step after the download.
    workflow.completesOnDownload = true;
    return workflow;
}

EngineeringHomePage::EngineeringHomePage(const AppContext &context, QWidget *parent)
    : HomePage(context, engineeringWorkflow(), parent)
{
}
