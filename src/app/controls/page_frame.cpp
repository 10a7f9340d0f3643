/*
 * Keeps a page's app bar, body and pop-up windows in line with a PageFrameState that the page
 * owns. Buttons, keys and outside presses only change flags in that state and then call refresh,
 * which opens or closes whatever differs from it. The stacked body shows either the scrolled
 * content or one panel, while the language and user windows float above as children of the frame.
 * The constructor does not refresh, so flags already set in the state take effect with setContent.
 */
#include "controls/page_frame.h"

#include "components/mivra_app_bar.h"
#include "controls/focus_ring.h"
#include "controls/language_window.h"
#include "controls/outside_press_filter.h"
#include "controls/page_scroll_area.h"
#include "controls/user_window.h"
#include "utils/translations.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Opens or closes a window of the page at its fixed place, giving the focus
// to the named child when it opens.
template <class Window>
void showWindow(QPointer<Window> &window, bool open, const std::function<Window *()> &make, const QString &focusName)
{
    // Acts only when the flag and the window disagree, so refresh can run at any time without
    // rebuilding an open window or taking the focus again.
    if (open && !window) {
        window = make();
        window->place();
        window->show();
        window->raise();
        if (auto *first = window->template findChild<QWidget *>(focusName))
            first->setFocus(Qt::PopupFocusReason);
    } else if (!open && window) {
        // Hidden at once but deleted later, because the call may come from a button inside this
        // very window. Clearing the pointer lets the next opening make a new one before the
        // deletion has happened.
        window->hide();
        window->deleteLater();
        window.clear();
    }
}

} // namespace

PageFrame::PageFrame(Parts parts, PageFrameState &state, QWidget *parent)
    : QWidget(parent), _parts(std::move(parts)), _state(state)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _appBar = makeAppBar();
    column->addWidget(_appBar);
    _body = new QStackedWidget(this);
    column->addWidget(_body, 1);
    new OutsidePressFilter(this, [this](QPointF position) { onPress(position); });
    new FocusRing(*_parts.theme, this);
}

// Help, settings, the current language and, where there is an account, the
// user button, each named in the user's language.
MivraAppBar *PageFrame::makeAppBar()
{
    const ThemeController &theme = *_parts.theme;
    const QString code = Translations::instance().language().toUpper();
    auto *languageLabel = new QLabel(code);
    languageLabel->setFont(theme.fonts().regular().bodyMedium());
    MivraAppBar::Actions actions;
    // The lambdas read the flags through the frame at the time of the press, so the app bar itself
    // holds no open or closed state.
    if (_parts.panelButtonsToggle) {
        actions.help = [this] { toggleHelp(); };
        actions.settings = [this] { toggleSettings(); };
    } else {
        actions.help = [this] { openHelp(); };
        actions.settings = [this] { openSettings(); };
    }
    actions.language = [this] { openLanguage(); };
    const bool showUser = bool(_parts.logout);
    if (showUser)
        actions.user = [this] { openUserInfo(); };
    actions.helpName = translate(QStringLiteral("helpTitle"));
    actions.settingsName = translate(QStringLiteral("settingsTitle"));
    // The codes are compared in upper case, as code is. Without a match languageName keeps its
    // default.
    for (const auto &[language, ownName] : Translations::supportedLanguages())
        if (language == code)
            actions.languageName = ownName;
    actions.languageDescription = translate(QStringLiteral("accessibilityLanguage"));
    actions.userName = translate(QStringLiteral("accessibilityAccount"));
    return new MivraAppBar(false, QStringLiteral("appBar"), languageLabel, actions, showUser, theme, false, this);
}

void PageFrame::setContent(QWidget *content, PageScrollArea::Least least)
{
    // The scroll area, not the content itself, is what the body holds and switches to.
    _content = scrolled(content, least);
    _body->addWidget(_content);
    refresh();
}

void PageFrame::refresh()
{
    showPanel();
    // While its window is open, each button is told to ignore clicks; the refresh that follows the
    // closing lifts this again.
    _appBar->languageButton()->setIgnoreClicks(_state.languageOpen);
    _appBar->userButton()->setIgnoreClicks(_state.userInfoOpen);

    const ThemeController &theme = *_parts.theme;
    // Noted before showWindow, which clears the pointer on closing. Open before and null after
    // means that it closed in this very pass, so an ordinary refresh does not pull the focus to
    // the button.
    const bool languageWasOpen = _languageWindow;
    showWindow<LanguageWindow>(
        _languageWindow, _state.languageOpen,
        [this, &theme] { return new LanguageWindow([this] { closeLanguage(); }, theme, this); },
        QStringLiteral("language_") + Translations::instance().language().toUpper());
    if (_parts.focusLanguageOnClose && languageWasOpen && !_languageWindow)
        _appBar->languageButton()->setFocus(Qt::PopupFocusReason);
    showWindow<UserWindow>(
        _userWindow, _state.userInfoOpen,
        [this, &theme] {
            // Without a user function the window is made with no user. The function is called on
            // each opening, so the window shows the user as known at that time.
            return new UserWindow(
                _parts.user ? _parts.user() : std::nullopt, [this] { _parts.logout(); }, theme, this);
        },
        QStringLiteral("logoutButton"));
}

// Where the window is lower or narrower than a page needs (a small screen, a
// large scale factor), the page scrolls instead of being squeezed.
QWidget *PageFrame::scrolled(QWidget *page, PageScrollArea::Least least)
{
    return new PageScrollArea(page, *_parts.theme, least, _body);
}

// The panel the state asks for (made when it opens, thrown away when it
// closes) in place of the content.
void PageFrame::showPanel()
{
    const bool wanted = _state.settingsOpen || _state.helpOpen;
    // Going from help to settings removes the help panel here and makes the settings panel below,
    // in one pass. If both flags were set, settings would win.
    if (_panel && (!wanted || _panelIsSettings != _state.settingsOpen)) {
        _body->removeWidget(_panel);
        _panel->deleteLater();
        _panel.clear();
    }
    if (wanted && !_panel) {
        const auto &make = _state.settingsOpen ? _parts.settingsPanel : _parts.helpPanel;
        // A missing factory leaves _panel null, so the content stays in view although the flag is
        // set.
        if (make) {
            _panel = scrolled(make([this] { closePanels(); }));
            _panelIsSettings = _state.settingsOpen;
            _body->addWidget(_panel);
        }
    }
    if (_panel)
        _body->setCurrentWidget(_panel);
    else if (_content)
        _body->setCurrentWidget(_content);
}

void PageFrame::toggleHelp()
{
    // The user and language windows close along with the other panel, so opening or closing a
    // panel leaves no pop-up over it.
    _state.helpOpen = !_state.helpOpen;
    _state.settingsOpen = _state.userInfoOpen = _state.languageOpen = false;
    refresh();
}

void PageFrame::toggleSettings()
{
    _state.settingsOpen = !_state.settingsOpen;
    _state.helpOpen = _state.userInfoOpen = _state.languageOpen = false;
    refresh();
}

void PageFrame::openHelp()
{
    _state.helpOpen = true;
    _state.settingsOpen = _state.userInfoOpen = _state.languageOpen = false;
    refresh();
}

void PageFrame::openSettings()
{
    _state.settingsOpen = true;
    _state.helpOpen = _state.userInfoOpen = _state.languageOpen = false;
    refresh();
}

void PageFrame::openLanguage()
{
    // The two pop-up windows exclude each other, but an open panel stays open beneath them.
    _state.userInfoOpen = false;
    _state.languageOpen = true;
    refresh();
}

void PageFrame::closeLanguage()
{
    _state.languageOpen = false;
    refresh();
}

void PageFrame::openUserInfo()
{
    _state.languageOpen = false;
    _state.userInfoOpen = true;
    refresh();
}

void PageFrame::closeUserInfo()
{
    _state.userInfoOpen = false;
    refresh();
}

void PageFrame::closePanels()
{
    // Done while the panel still exists, before refresh discards it.
    if (_parts.tallo)
        _parts.tallo->closeAllBoxes();
    // The focus goes back to the button that opened the panel it was in.
    QWidget *focus = QApplication::focusWidget();
    // Worked out before refresh, which clears _panel and can move the focus. Having no focused
    // widget at all counts as being in the panel, so keyboard users are not left without a place.
    const bool focusInPanel = _panel && (!focus || _panel->isAncestorOf(focus));
    QWidget *opener = _panelIsSettings ? _appBar->settingsButton() : _appBar->helpButton();
    _state.settingsOpen = _state.helpOpen = false;
    refresh();
    // Comes after refresh, so that switching the body to the content cannot take the focus away
    // again.
    if (focusInPanel)
        opener->setFocus(Qt::OtherFocusReason);
}

void PageFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A window that shrank to its screen keeps the open windows inside it.
    for (MivraPositionedWindow *window :
         std::initializer_list<MivraPositionedWindow *>{_languageWindow.data(), _userWindow.data()})
        if (window)
            window->place();
}

void PageFrame::keyPressEvent(QKeyEvent *event)
{
    // Reached when the focused widget has ignored the key and it has travelled up to the frame.
    // With no panel open, Escape passes on to the parent like any other key.
    if (event->key() == Qt::Key_Escape && (_state.settingsOpen || _state.helpOpen)) {
        closePanels();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageFrame::onPress(QPointF position)
{
    // The press comes in window coordinates, while isOutside compares with geometry in the
    // frame's; the two agree as long as the frame starts at the window's top left corner.
    if (_state.userInfoOpen && _userWindow && _userWindow->isOutside(position))
        closeUserInfo();
    if (_state.languageOpen && _languageWindow && _languageWindow->isOutside(position))
        closeLanguage();
}
