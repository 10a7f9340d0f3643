/*
 * Builds the welcome screen and keeps its status line in step with the sign-in job. The outer
 * widget is a bare container; the body holds the page frame, the content and the state. A press of
 * the button starts the job, and the job's change signal comes back through showSignIn, which
 * picks a text and colour, stores them in the state and has refresh copy the state to the label.
 * When the job reports success, the window is focused and the route is replaced by the home page.
 */
#include "pages/welcome_page.h"

#include "components/mivra_primary_button.h"
#include "controls/heading_label.h"
#include "controls/picture_label.h"
#include "controls/text_label.h"
#include "controls/update_stages_footer.h"
#include "themes/mivra_images.h"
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
    _body = new WelcomePageBody(context, this);
    layout->addWidget(_body);
}

// The job and theme references are bound by dereferencing the context's pointers, so both must be
// set before the page is built and must outlive it.
WelcomePageBody::WelcomePageBody(const AppContext &context, QWidget *parent)
    : QWidget(parent), _context(context), _job(*context.signInJob), _theme(*context.theme),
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
    // Has to come before showSignIn and refresh, because makeContent creates the status label that
    // both of them write to.
    _frame->setContent(makeContent());
    connect(&_job, &SignInJob::changed, this, &WelcomePageBody::showSignIn);
    connect(&_job, &SignInJob::signedIn, this, [this] {
        _context.window->focus();
        _context.replaceRoute(QStringLiteral("/homePage"));
    });
    showSignIn(); // a sign-in pending when the page was built again
    // Needed when the job is idle: showSignIn then changes nothing, and without this call the
    // label would stay visible with no text instead of following the state.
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
    QLabel *message = new HeadingLabel(translate(QStringLiteral("loginMessage1"),
                                                 {{QStringLiteral("brand"), getBrand()}}),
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
    // The local variable hides the method of the same name, so the action has to call it through
    // the captured pointer.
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
    // Starts empty; refresh fills in the text, colour and visibility.
    _status = textLabel(QString(), _theme.fonts().regular().bodyMedium(), colors.secondaryText(), content);
    _status->setObjectName(QStringLiteral("statusLine"));
    // A hidden label normally gives up its place in the layout. Keeping its size stops the column
    // from moving when the status appears.
    QSizePolicy keepSpace = _status->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    _status->setSizePolicy(keepSpace);
    // Reserves two lines, so a message that wraps once needs no more room than a short one: a line
    // spacing of 18 gives a minimum of 36 pixels.
    _status->setMinimumHeight(QFontMetrics(_status->font()).lineSpacing() * 2);
    _status->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    left->addWidget(_status);
    left->addStretch(1);
    top->addLayout(left, 1);

    auto *picture = new PictureLabel(content);
    picture->setObjectName(QStringLiteral("welcomePicture"));
    // Scaling keeps the proportions inside 452 by 212, so a 904 by 212 image becomes 452 by 106.
    // An image that fails to load is left out, but the fixed size below still holds its place.
    const QPixmap image(MivraImages::resolve(_theme.images().welcomePageVehicle()));
    if (!image.isNull())
        picture->setPixmap(image.scaled(452, 212, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(452, 212);
    top->addWidget(picture, 0, Qt::AlignTop);
    column->addLayout(top, 1);

    column->addWidget(new UpdateStagesFooter(_theme, content));
    return content;
}

// Copies the state to the label and changes nothing in the state, so it can be called repeatedly.
// A state without a colour falls back to the theme's secondary text colour.
void WelcomePageBody::refresh()
{
    _status->setText(translate(_state.statusKey, {{QStringLiteral("brand"), getBrand()}}));
    _status->setStyleSheet(
        QStringLiteral("color: %1;").arg(_state.statusColor.value_or(_theme.colors().secondaryText()).name()));
    _status->setVisible(_state.statusVisible);
}

void WelcomePageBody::showStatus(const QString &key, const QColor &color)
{
    _state.statusKey = key;
    _state.statusColor = color;
    _state.statusVisible = true;
    refresh();
}

void WelcomePageBody::signIn()
{
    _job.start();
}

// An idle job leaves the status as it was. The other states each replace both text and colour, so
// the red of a failure does not carry over into a new attempt.
void WelcomePageBody::showSignIn()
{
    const MivraColors &colors = _theme.colors();
    switch (_job.status()) {
    case SignInJob::Status::idle: break;
    case SignInJob::Status::waiting: showStatus(QStringLiteral("welcomeWaitingLogin"), colors.secondaryText()); break;
    case SignInJob::Status::failed: showStatus(QStringLiteral("welcomeTryAgainLogin"), colors.redTagText()); break;
    case SignInJob::Status::completing:
        showStatus(QStringLiteral("welcomeCompletingLogin"), colors.buttonText());
        break;
    }
}
