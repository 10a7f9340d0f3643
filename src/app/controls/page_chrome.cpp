/*
 * Builds a page's app bar from callbacks, and switches a stacked body between the page's content
 * and a settings or help panel. PanelSlot::show is given the wanted state each time and makes,
 * keeps or discards the panel to match, so repeated calls with the same flags are harmless to an
 * open panel.
 */
#include "controls/page_chrome.h"

#include "utils/translations.h"

#include <QLabel>

MivraAppBar *makePageAppBar(const ThemeController &theme, std::function<void()> help, std::function<void()> settings,
                            std::function<void()> language, std::function<void()> user, QWidget *parent)
{
    const QString code = Translations::instance().language().toUpper();
    auto *languageLabel = new QLabel(code);
    languageLabel->setFont(theme.fonts().regular().bodyMedium());
    MivraAppBar::Actions actions;
    actions.help = std::move(help);
    actions.settings = std::move(settings);
    actions.language = std::move(language);
    // Read before the move below, which leaves user in an unspecified state.
    const bool showUser = bool(user);
    actions.user = std::move(user);
    actions.helpName = translate(QStringLiteral("helpTitle"));
    actions.settingsName = translate(QStringLiteral("settingsTitle"));
    actions.languageName = translate(QStringLiteral("accessibilityLanguage"), {{QStringLiteral("language"), code}});
    actions.userName = translate(QStringLiteral("accessibilityAccount"));
    return new MivraAppBar(false, QStringLiteral("appBar"), languageLabel, actions, showUser, theme, false, parent);
}

PanelSlot::PanelSlot(QStackedWidget *body, const AppContext &context, std::function<void()> onClose)
    : _body(body), _context(context), _onClose(std::move(onClose))
{
}

void PanelSlot::show(bool settingsOpen, bool helpOpen, QWidget *content)
{
    const bool wanted = settingsOpen || helpOpen;
    // An open panel goes when none is wanted or when the other kind is. If both flags are set,
    // settings wins.
    if (_panel && (!wanted || _settings != settingsOpen)) {
        _body->removeWidget(_panel);
        _panel->deleteLater();
        _panel.clear();
    }
    if (wanted && !_panel) {
        const auto &make = settingsOpen ? _context.settingsPanel : _context.helpPanel;
        // Without a factory for the wanted panel _panel stays null, and the content is shown
        // instead.
        if (make) {
            _panel = make(_onClose);
            _settings = settingsOpen;
            _body->addWidget(_panel);
        }
    }
    _body->setCurrentWidget(_panel ? _panel.data() : content);
}
