#include "pages/welcome_page.h"

#include "components/mivra_primary_button.h"
#include "controllers/account_loader.h"
#include "controls/text_label.h"
#include "controls/update_stages_footer.h"
#include "themes/mivra_images.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

WelcomePage::WelcomePage(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _body = new WelcomePageBody(context, context.integrationService(), context.authService(), this);
    layout->addWidget(_body);
}

WelcomePageBody::WelcomePageBody(const AppContext &context, std::shared_ptr<IntegrationService> integrationService,
                                 std::shared_ptr<AuthService> authService, QWidget *parent)
    : QWidget(parent), _context(context), _integrationService(std::move(integrationService)),
      _authService(std::move(authService)), _theme(*context.theme),
      _logger(Logger::get(QStringLiteral("WelcomePageBody")))
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _frame = new PageFrame({.theme = _context.theme,
                            .tallo = _context.tallo,
                            .settingsPanel = _context.settingsPanel,
                            .helpPanel = _context.helpPanel},
                           _state, this);
    column->addWidget(_frame);
    _frame->setContent(makeContent());
    refresh();
}

QWidget *WelcomePageBody::makeContent()
{
    const MivraColors &colors = _theme.colors();
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("welcomeContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(48, 40, 48, 24);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(32);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    QLabel *message = textLabel(translate(QStringLiteral("loginMessage1"), {{QStringLiteral("brand"), getBrand()}}),
                                _theme.fonts().light().displayLarge(), colors.defaultText(), content);
    message->setObjectName(QStringLiteral("welcomeMessage"));
    left->addWidget(message);
    left->addSpacing(12);
    QLabel *detail = textLabel(translate(QStringLiteral("loginMessage2")), _theme.fonts().light().bodyLarge(),
                               colors.secondaryText(), content);
    left->addWidget(detail);
    left->addSpacing(28);

    QFont buttonFont = _theme.fonts().regular().titleSmall();
    buttonFont.setWeight(QFont::Bold);
    auto *signIn = new MivraPrimaryButton(_theme,
                                          {.minWidth = 90,
                                           .minHeight = 44,
                                           .maxHeight = 44,
                                           .label = translate(QStringLiteral("loginButton")),
                                           .textStyle = buttonFont,
                                           .action = [this] { this->signIn(); }},
                                          nullptr, content);
    signIn->setObjectName(QStringLiteral("signInButton"));
    left->addWidget(signIn, 0, Qt::AlignLeft);
    left->addSpacing(14);
    _status = textLabel(QString(), _theme.fonts().regular().bodyMedium(), colors.secondaryText(), content);
    _status->setObjectName(QStringLiteral("statusLine"));
    QSizePolicy keepSpace = _status->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    _status->setSizePolicy(keepSpace);
    _status->setMinimumHeight(QFontMetrics(_status->font()).lineSpacing() * 2);
    _status->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    left->addWidget(_status);
    left->addStretch(1);
    top->addLayout(left, 1);

    auto *picture = new QLabel(content);
    picture->setObjectName(QStringLiteral("welcomePicture"));
    const QPixmap image(MivraImages::resolve(_theme.images().welcomePageVehicle()));
    if (!image.isNull())
        picture->setPixmap(image.scaled(452, 212, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(452, 212);
    top->addWidget(picture, 0, Qt::AlignTop);
    column->addLayout(top, 1);

    column->addWidget(new UpdateStagesFooter(_theme, content));
    return content;
}

void WelcomePageBody::refresh()
{
    _status->setText(translate(_state.statusKey, {{QStringLiteral("brand"), getBrand()}}));
    _status->setStyleSheet(
        QStringLiteral("color: %1;").arg(_state.statusColor.value_or(_theme.colors().secondaryText()).name()));
    _status->setVisible(_state.statusVisible);
}

void WelcomePageBody::showStatus(const QString &key, const QColor &color, std::optional<bool> visible)
{
    _state.statusKey = key;
    _state.statusColor = color;
    if (visible)
        _state.statusVisible = *visible;
    refresh();
}

void WelcomePageBody::signIn()
{
    // The outcome arrives through the callbacks.
    Async::launch(runSignIn(), QStringLiteral("the sign-in"));
}

QCoro::Task<> WelcomePageBody::runSignIn()
{
    const auto alive = Async::guard(this);
    showStatus(QStringLiteral("welcomeWaitingLogin"), _theme.colors().secondaryText(), true);
    _context.views->loadingError = false;
    auto readingTime = _context.tallo->getLastLogin();
    std::optional<QDateTime> lastLogin = co_await std::move(readingTime);
    if (!alive)
        co_return;
    auto readingToken = _context.tallo->getAuthToken();
    std::optional<AuthToken> saved = co_await std::move(readingToken);
    if (!alive)
        co_return;
    std::shared_ptr<AuthService> auth = _authService;
    auto onFailure = [this, alive] {
        if (alive)
            showStatus(QStringLiteral("welcomeTryAgainLogin"), _theme.colors().redTagText());
    };
    auto onSuccess = [this, alive](QDateTime signInTime, AuthToken token) {
        if (alive)
            Async::launch(completeSignIn(std::move(signInTime), std::move(token)),
                          QStringLiteral("completing the sign-in"));
    };
    auto starting = auth->startLoginProcess(std::move(saved), std::move(lastLogin), Translations::instance().locale(),
                                            onFailure, onSuccess);
    co_await std::move(starting);
}

QCoro::Task<> WelcomePageBody::completeSignIn(QDateTime signInTime, AuthToken token)
{
    const auto alive = Async::guard(this, _context.tallo);
    const auto updatesAlive = Async::guard(_context.updates); // none in some contexts
    showStatus(QStringLiteral("welcomeCompletingLogin"), _theme.colors().buttonText());
    auto savingTime = _context.tallo->setLastLogin(signInTime);
    co_await std::move(savingTime);
    if (!alive)
        co_return;
    auto savingToken = _context.tallo->setAuthToken(token);
    co_await std::move(savingToken);
    if (!alive)
        co_return;
    _state.authToken = token;

    std::shared_ptr<AuthService> auth = _authService;
    try {
        auto asking = auth->getClientInfo(token.accessToken());
        UserInfo user = co_await std::move(asking);
        if (updatesAlive)
            _context.updates->userInfo = std::move(user);
    } catch (const std::exception &error) {
        if (alive)
            _logger.warning(QStringLiteral("Error retrieving user info: ") + QString::fromUtf8(error.what()));
    }
    if (!alive)
        co_return;

    AccountLoader loader(_integrationService, _logger);
    auto loading = loader.load(token, _context.updates);
    const AccountLoader::Result result = co_await std::move(loading);
    if (!alive)
        co_return;
    if (result == AccountLoader::Result::failed)
        _context.views->loadingError = true;
    _context.window->focus();
    _context.replaceRoute(QStringLiteral("/homePage"));
}
