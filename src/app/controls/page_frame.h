#pragma once

#include "data/user_info.h"
#include "service/tallo_service.h"
#include "themes/theme_controller.h"

#include "controls/page_scroll_area.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class LanguageWindow;
class MivraAppBar;
class QStackedWidget;
class UserWindow;

// What a page's frame has open; nothing of it is kept.
struct PageFrameState
{
    bool settingsOpen = false;
    bool helpOpen = false;
    bool userInfoOpen = false;
    bool languageOpen = false;
};

// The frame of every page: the app bar (help, settings, the current language
// and, on a page with an account, the user button), the body, where the
// settings or help panel takes the place of the page's content, and the
// language and account windows below the app bar, each closed by a
// primary-button press outside it.
class PageFrame : public QWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        const ThemeController *theme = nullptr;
        // Closing either panel closes the store's open boxes.
        TalloService *tallo = nullptr;
        std::function<QWidget *(std::function<void()> onClose)> settingsPanel;
        std::function<QWidget *(std::function<void()> onClose)> helpPanel;
        // A page with an account: the account window shows the user and its
        // logout link runs this. Without it there is no user button.
        std::function<void()> logout;
        std::function<std::optional<UserInfo>()> user;
        // The help and settings buttons close their panel when pressed again;
        // otherwise they only open it.
        bool panelButtonsToggle = true;
        // The language button takes the focus back when its window closes.
        bool focusLanguageOnClose = true;
    };

    // The state is the page's, which outlives the frame's use of it.
    PageFrame(Parts parts, PageFrameState &state, QWidget *parent);

    // The page's own content, shown while no panel is open; it scrolls where
    // the window is smaller than its least size, known as told.
    void setContent(QWidget *content, PageScrollArea::Least least = PageScrollArea::Least::wrappedTexts);
    MivraAppBar *appBar() const { return _appBar; }

    void toggleHelp();
    void toggleSettings();
    void openHelp();
    void openSettings();
    void openLanguage();
    void closeLanguage();
    void openUserInfo();
    void closeUserInfo();
    void closePanels();

protected:
    // Escape closes the open settings or help panel.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MivraAppBar *makeAppBar();
    void refresh();
    void showPanel();
    QWidget *scrolled(QWidget *page, PageScrollArea::Least least = PageScrollArea::Least::wrappedTexts);
    void onPress(QPointF position);

    Parts _parts;
    PageFrameState &_state;
    MivraAppBar *_appBar = nullptr;
    QStackedWidget *_body = nullptr;
    QPointer<QWidget> _content;
    QPointer<QWidget> _panel;
    bool _panelIsSettings = false;
    QPointer<LanguageWindow> _languageWindow;
    QPointer<UserWindow> _userWindow;
};
