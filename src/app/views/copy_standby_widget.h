#pragma once

#include "workflow/app_context.h"
#include "views/progress_widget.h"

// The copy area greyed out while the download is not finished: what will be
// copied where, and that it starts after the download's check.
class CopyStandbyWidget : public ProgressWidget
{
    Q_OBJECT

public:
    explicit CopyStandbyWidget(const AppContext &context, QWidget *parent = nullptr);

    void refresh();

private:
    AppContext _context;
};
