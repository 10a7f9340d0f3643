#pragma once

#include "controls/page_frame.h"
#include "pages/app_context.h"
#include "utils/logger.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

// What the welcome page shows; nothing of it is kept.
struct WelcomePageBodyState : PageFrameState
{
    bool statusVisible = false;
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
    PageFrame *frame() const { return _frame; }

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
    PageFrame *_frame = nullptr;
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
