#pragma once

#include "controls/mivra_positioned_window.h"
#include "data/user_info.h"

#include <functional>
#include <optional>

// The signed-in customer's name and e-mail address, and the logout link.
class UserWindow : public MivraPositionedWindow
{
    Q_OBJECT

public:
    static constexpr QSize size{295, 128};

    UserWindow(const std::optional<UserInfo> &user, std::function<void()> onLogout, const ThemeController &theme,
               QWidget *parent = nullptr);
};
