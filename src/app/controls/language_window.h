#pragma once

#include "controls/mivra_positioned_window.h"

#include <functional>

// The list of interface languages; a click switches the language and closes the window.
class LanguageWindow : public MivraPositionedWindow
{
    Q_OBJECT

public:
    static constexpr QSize size{295, 439};

    LanguageWindow(std::function<void()> onClose, const ThemeController &theme, QWidget *parent = nullptr);
};
