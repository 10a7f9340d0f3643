/*
 * Shows one map update as a card that can be tapped, with an optional button below it for changing
 * the download folder. A tap goes to the views controller, which holds the selection; its changed
 * signal brings every card back to refresh(), so a card never marks itself as chosen.
 */
#include "views/mivra_map_card.h"

#include "components/icon_label.h"
#include "controls/icon_text_button.h"
#include "utils/translations.h"
#include "data/text_form.h"
#include "views/map_info_widget.h"

#include <QVBoxLayout>

// Keeps its own copy of the update for later taps. index is the card's identity in the selection
// and must match the one the views controller uses.
MivraMapCard::MivraMapCard(const Parts &parts, const FullUpdate &update, qsizetype index, bool isSelectable,
                           DownloadValidatorResult checkResult, QWidget *parent)
    : QWidget(parent), _parts(parts), _update(update), _index(index), _isSelectable(isSelectable),
      _logger(Logger::get(QStringLiteral("MivraMapCard")))
{
    const ThemeController &theme = *parts.theme;
    setObjectName(QStringLiteral("mivraMapCard_%1").arg(index));
    _logger.info(
        QStringLiteral("Available maps: ")
        + mapTextForm({{QStringLiteral("name"), update.name()},
                       {QStringLiteral("fileName"), update.fileName()},
                       {QStringLiteral("url"), update.url()},
                       {QStringLiteral("contentLength"), QString::number(update.contentLength())},
                       {QStringLiteral("checksum"), update.checksum()},
                       {QStringLiteral("newer"), update.newer() ? QStringLiteral("true") : QStringLiteral("false")}}));
    auto *icon = new IconLabel(theme.icons().map_regular(), 32, theme.colors().headerIcons());
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    _info = new MapInfoWidget(update.name(), update.contentLength(), checkResult, theme);
    _card = new MivraCard(
        theme, icon, _info, [this] { onTap(); }, this);
    _card->setObjectName(QStringLiteral("mapCard_%1").arg(index));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    if (parts.openSettings) {
        // Below the card: what the card holds does not take clicks of its own.
        _changeFolder = new IconTextButton(theme, this);
        _changeFolder->setObjectName(QStringLiteral("mapChangeFolder"));
        _changeFolder->set(theme.icons().openFolder_regular(), translate(QStringLiteral("downloadButtonChooseFolder")));
        // The callback is copied into the lambda because parts is only a reference that may be
        // gone by the time of a click.
        connect(_changeFolder, &QPushButton::clicked, this, [open = parts.openSettings] { open(); });
        layout->addWidget(_changeFolder, 0, Qt::AlignLeft);
    }
    connect(parts.views, &MivraViewsController::changed, this, &MivraMapCard::refresh);
    // Must come last: it uses the info widget, the card and the optional button created above.
    setState(isSelectable, checkResult);
}

// Takes a new verdict on the download folder and brings warning, button, spoken name and look into
// line with it.
void MivraMapCard::setState(bool isSelectable, DownloadValidatorResult checkResult)
{
    _isSelectable = isSelectable;
    _info->setCheckResult(checkResult);
    if (_changeFolder) // every refusal is the download folder's
        _changeFolder->setVisible(checkResult != DownloadValidatorResult::dwnl_0);
    // Gives screen readers the card's content as one phrase: name, size and stick size, plus the
    // warning as a fourth part if there is one.
    QStringList spoken{_update.name(), _info->sizeText(), _info->stickSizeText()};
    if (!_info->warningText().isEmpty())
        spoken << _info->warningText();
    _card->setAccessibleName(spoken.join(QStringLiteral(", ")));
    refresh();
}

void MivraMapCard::refresh()
{
    // Compares indexes, so a card loses its mark as soon as another one is selected.
    _card->setState(_isSelectable, _parts.views->selectedMapIndex == _index);
}

void MivraMapCard::onTap()
{
    _logger.info(QStringLiteral("Map selected URL: ") + _update.url());
    _parts.views->toggleMapSelection(_index, _update);
}
