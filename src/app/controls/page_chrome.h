#pragma once

#include "components/mivra_app_bar.h"
#include "controls/mivra_positioned_window.h"
#include "pages/app_context.h"

#include <QPointer>
#include <QStackedWidget>

#include <functional>

// The app bar of a page: help, settings, the current language and, when an
// action is given, the user button, each named in the user's language.
MivraAppBar *makePageAppBar(const ThemeController &theme, std::function<void()> help, std::function<void()> settings,
                            std::function<void()> language, std::function<void()> user, QWidget *parent);

// The settings or help panel of a page: made when it opens, thrown away when
// it closes, shown in the page's body in place of the page's own content.
class PanelSlot
{
public:
    PanelSlot(QStackedWidget *body, const AppContext &context, std::function<void()> onClose);

    // Shows the panel the flags ask for, else the given content.
    void show(bool settingsOpen, bool helpOpen, QWidget *content);

private:
    QStackedWidget *_body;
    const AppContext &_context;
    std::function<void()> _onClose;
    QPointer<QWidget> _panel;
    bool _settings = false;
};

// Opens or closes a pop-up window of the page (language, account) at its
// fixed place, giving the focus to the named child when it opens.
template <class Window>
void showPopup(QPointer<Window> &window, bool open, const std::function<Window *()> &make, const QString &focusName)
{
    if (open && !window) {
        window = make();
        window->move(MivraPositionedWindow::left, MivraPositionedWindow::top);
        window->show();
        window->raise();
        if (auto *first = window->template findChild<QWidget *>(focusName))
            first->setFocus(Qt::PopupFocusReason);
    } else if (!open && window) {
        window->hide();
        window->deleteLater();
        window.clear();
    }
}
