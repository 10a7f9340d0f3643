#pragma once

#include "controls/page_frame.h"
#include "workflow/app_context.h"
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
};

// The first page of the customer build: the sign-in button and its status,
// then the loading of the account, then the home page.
class WelcomePageBody : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomePageBody(const AppContext &context, QWidget *parent = nullptr);

    const WelcomePageBodyState &state() const { return _state; }
    void refresh();
    PageFrame *frame() const { return _frame; }

    // Starts the sign-in sequence (the button does this).
    void signIn();

private:
    QWidget *makeContent();
    // Shows how far the workflow's sign-in has come.
    void showSignIn();
    void showStatus(const QString &key, const QColor &color);

    AppContext _context;
    SignInJob &_job;
    const ThemeController &_theme;
    Logger &_logger;
    WelcomePageBodyState _state;
    PageFrame *_frame = nullptr;
    QLabel *_status = nullptr;
};

// The welcome route.
class WelcomePage : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomePage(const AppContext &context, QWidget *parent = nullptr);

    WelcomePageBody *body() const { return _body; }

private:
    WelcomePageBody *_body;
};
