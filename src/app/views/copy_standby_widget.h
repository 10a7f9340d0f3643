#pragma once

#include "controllers/mivra_views_controller.h"
#include "themes/theme_controller.h"
#include "views/progress_widget.h"

// The copy area greyed out while the download is not finished: what will be
// copied where, and that it starts after the download's check (its full grey
// bar is not started).
class CopyStandbyWidget : public ProgressWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraViewsController *views = nullptr;

        Parts() = default;
        template <class Source>
        Parts(const Source &source) : theme(source.theme), views(source.views)
        {
        }
    };

    explicit CopyStandbyWidget(const Parts &parts, QWidget *parent = nullptr);

    void refresh();

private:
    Parts _parts;
};
