#pragma once

#include "pages/home_page.h"

// The engineering workflow after an application-number search: vehicle, map
// and a download into the download folder with no stick, then the completion
// page. Everything else (the app bar's windows and panels, the close guard on
// the last step, the logout through the engineering logout service) is the
// home page's.
class EngineeringHomePage : public HomePage
{
    Q_OBJECT

public:
    static Workflow engineeringWorkflow();

    explicit EngineeringHomePage(const AppContext &context, QWidget *parent = nullptr);
};
