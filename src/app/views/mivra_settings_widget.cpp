/*
 * Puts the downloads page and the support page into one tabbed frame and starts on the downloads.
 * The frame reports a pressed tab to showPage(), which creates the page from the stored parts;
 * currentPage() simply asks the frame.
 */
#include "views/mivra_settings_widget.h"

#include "controls/mivra_panel_frame.h"
#include "utils/translations.h"
#include "views/mivra_downloads_settings_widget.h"
#include "views/mivra_support_settings_widget.h"

#include <QVBoxLayout>

MivraSettingsWidget::MivraSettingsWidget(const Parts &parts, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), _parts(parts)
{
    setObjectName(QStringLiteral("settingsPanel"));
    const ThemeController &theme = *parts.theme;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new MivraPanelFrame(translate(QStringLiteral("settingsTitle")),
                                 {{translate(QStringLiteral("settingsDownloadsTitle")),
                                   theme.icons().download_regular(), QStringLiteral("downloadsTab")},
                                  {translate(QStringLiteral("settingsSupportTitle")), theme.icons().share_regular(),
                                   QStringLiteral("supportTab")}},
                                 pageWidth, std::move(onClose), theme, this);
    connect(_frame, &MivraPanelFrame::tabPressed, this, &MivraSettingsWidget::showPage);
    layout->addWidget(_frame);
    showPage(0);
}

int MivraSettingsWidget::currentPage() const
{
    return _frame->currentIndex();
}

// Index 1 is the support tab, and any other index leads to the downloads. The page already open is
// left alone; coming back to the downloads builds a new page, which reads the keep-files option
// and the free space again.
void MivraSettingsWidget::showPage(int index)
{
    if (index == _frame->currentIndex())
        return;
    if (index == 1)
        _frame->showPage(1, new MivraSupportSettingsWidget(_parts));
    else
        _frame->showPage(0, new MivraDownloadsSettingsWidget(_parts));
}
