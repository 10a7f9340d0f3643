#pragma once

#include "controllers/mivra_views_controller.h"
#include "controls/mivra_card.h"
#include "data/full_update.h"
#include "themes/theme_controller.h"
#include "utils/logger.h"
#include "validations/download_validator_result.h"

#include <QWidget>

class IconTextButton;
class MapInfoWidget;

// One map update of the chosen vehicle: the map icon, then its name, size,
// stick size and the download folder's verdict, with a way to another folder
// when the folder refuses it. A tap chooses it.
class MivraMapCard : public QWidget
{
    Q_OBJECT

public:
    // What the widget uses, taken from the app's context or a larger screen's parts.
    struct Parts
    {
        const ThemeController *theme = nullptr;
        MivraViewsController *views = nullptr;
        // Opens the settings on the download folder; may be empty.
        std::function<void()> openSettings;

        Parts() = default;
        template <class Source>
        Parts(const Source &source) : theme(source.theme), views(source.views), openSettings(source.openSettings)
        {
        }
    };

    MivraMapCard(const Parts &parts, const FullUpdate &update, qsizetype index, bool isSelectable,
                 DownloadValidatorResult checkResult, QWidget *parent = nullptr);

    MivraCard *card() const { return _card; }
    MapInfoWidget *info() const { return _info; }
    void setState(bool isSelectable, DownloadValidatorResult checkResult);
    // The look follows the workflow state's update choice.
    void refresh();

private:
    void onTap();

    Parts _parts;
    FullUpdate _update;
    qsizetype _index;
    bool _isSelectable;
    Logger &_logger;
    MivraCard *_card = nullptr;
    MapInfoWidget *_info = nullptr;
    IconTextButton *_changeFolder = nullptr; // with openSettings only
};
