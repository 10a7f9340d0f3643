#pragma once

#include "controls/page_chrome.h"
#include "pages/app_context.h"
#include "utils/logger.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class MivraAppBar;
class MivraButton;
class QLabel;
class QStackedWidget;
class LanguageWindow;

// What the welcome page shows; nothing of it is kept.
struct WelcomePageBodyState
{
    bool settingsOpen = false;
    bool helpOpen = false;
    bool statusVisible = false;
    bool languageOpen = false;
    std::optional<QColor> statusColor;
    QString statusKey = QStringLiteral("welcomeWaitingLogin");
    std::optional<AuthToken> authToken;
};

// The first page of the customer build: the sign-in button and its status,
// then the loading of the account, then the home page.
class WelcomePageBody : public QWidget
{
    Q_OBJECT

public:
    WelcomePageBody(const AppContext &context, std::shared_ptr<IntegrationService> integrationService,
                    std::shared_ptr<AuthService> authService, QWidget *parent = nullptr);

    const WelcomePageBodyState &state() const { return _state; }
    void refresh();

    void toggleHelp();
    void toggleSettings();
    void openLanguage();
    void closeLanguage();
    void closePanels();
    // Starts the sign-in sequence (the button does this).
    void signIn();

private:
    QWidget *makeContent();
    QCoro::Task<> runSignIn();
    QCoro::Task<> completeSignIn(QDateTime signInTime, AuthToken token);
    void showStatus(const QString &key, const QColor &color, std::optional<bool> visible = {});

    AppContext _context;
    std::shared_ptr<IntegrationService> _integrationService;
    std::shared_ptr<AuthService> _authService;
    const ThemeController &_theme;
    Logger &_logger;
    WelcomePageBodyState _state;
    MivraAppBar *_appBar = nullptr;
    QStackedWidget *_body = nullptr;
    QWidget *_content = nullptr;
    std::unique_ptr<PanelSlot> _panels;
    QPointer<LanguageWindow> _languageWindow;
    QLabel *_status = nullptr;
};

// The welcome route: takes the sign-in and catalogue services for its body.
class WelcomePage : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomePage(const AppContext &context, QWidget *parent = nullptr);

    WelcomePageBody *body() const { return _body; }

private:
    WelcomePageBody *_body;
};
