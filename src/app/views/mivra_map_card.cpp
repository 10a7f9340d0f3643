#include "views/mivra_map_card.h"

#include "components/icon_label.h"
#include "data/text_form.h"
#include "views/map_info_widget.h"

#include <QVBoxLayout>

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
    connect(parts.views, &MivraViewsController::changed, this, &MivraMapCard::refresh);
    setState(isSelectable, checkResult);
}

void MivraMapCard::setState(bool isSelectable, DownloadValidatorResult checkResult)
{
    _isSelectable = isSelectable;
    _info->setCheckResult(checkResult);
    QStringList spoken{_update.name(), _info->sizeText(), _info->stickSizeText()};
    if (!_info->warningText().isEmpty())
        spoken << _info->warningText();
    _card->setAccessibleName(spoken.join(QStringLiteral(", ")));
    refresh();
}

void MivraMapCard::refresh()
{
    _card->setState(_isSelectable, _parts.views->selectedMapIndex == _index);
}

void MivraMapCard::onTap()
{
    _logger.info(QStringLiteral("Map selected URL: ") + _update.url());
    _parts.views->toggleMapSelection(_index, _update);
}
