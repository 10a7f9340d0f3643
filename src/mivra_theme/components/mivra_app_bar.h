#pragma once

#include "components/app_bar_action_button.h"
#include "themes/theme_controller.h"

#include <QWidget>

#include <functional>

// The bar at the top: the brand logo at the left; help, settings, language
// and (when signed in) user at the right.
class MivraAppBar : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> help;
        std::function<void()> language;
        std::function<void()> user;
        std::function<void()> settings;
        // Accessible names of the icon buttons, in the user's language; each
        // is also its button's tooltip.
        QString helpName;
        QString settingsName;
        QString languageName;
        QString userName;
        // What the language button is for: its tooltip, which screen readers
        // read after the name (the language's own name).
        QString languageDescription;
    };

    MivraAppBar(bool ignoreLanguageClicks, const QString &key, QWidget *languageLabel, Actions actions,
                bool showUserButton, const ThemeController &themeController, bool ignoreUserInfoButton = false,
                QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(QWIDGETSIZE_MAX, 51); }
    AppBarActionButton *userButton() const { return _user; }
    AppBarActionButton *languageButton() const { return _language; }
    AppBarActionButton *helpButton() const { return _help; }
    AppBarActionButton *settingsButton() const { return _settings; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeController &_theme;
    AppBarActionButton *_help = nullptr;
    AppBarActionButton *_settings = nullptr;
    AppBarActionButton *_user = nullptr;
    AppBarActionButton *_language = nullptr;
};
