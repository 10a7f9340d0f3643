/*
 * Shows a form that looks up a session by GCID or by application number and then opens the
 * matching workflow. Input and choices are kept in _state, and refresh() carries the error message
 * and the region from there to the widgets. A search checks the form of its input, then runs as a
 * coroutine that has EngineeringSessionLoader work with the shared updates controller. On success
 * it sets the stepper to the length of the next workflow, focuses the window and replaces the
 * route; on failure the page stays and shows a message.
 */
#include "pages/engineering_page.h"

#include "components/mivra_primary_button.h"
#include "service/engineering_session_loader.h"
#include "controls/clearable_text_field.h"
#include "controls/heading_label.h"
#include "controls/picture_label.h"
#include "controls/text_label.h"
#include "controls/update_stages_footer.h"
#include "pages/engineering_home_page.h"
#include "themes/mivra_images.h"
#include "utils/async.h"
#include "utils/translations.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// A GCID search ends on the first route, an application number search on the second.
const QString homeRoute = QStringLiteral("/homePage");
const QString engineeringHomeRoute = QStringLiteral("/engineeringHomePage");
// Steps of the customer workflow and of the engineering one (no stick).
int customerSteps()
{
    // Counted from the workflow itself, so a step added there reaches the stepper without a change
    // here.
    return int(HomePage::customerWorkflow().steps.size());
}

int engineeringSteps()
{
    return int(EngineeringHomePage::engineeringWorkflow().steps.size());
}

} // namespace

// A bare shell: it paints the background and lets the body fill it to the edges, while the body
// holds the state, the form and the searches.
EngineeringPage::EngineeringPage(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("engineeringPage"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _body = new EngineeringPageBody(context, this);
    layout->addWidget(_body);
}

// Looks for 8-4-4-4-12 hexadecimal digits anywhere in the text, in either case, so text around the
// id does not make it fail. The pattern is built once and kept.
bool EngineeringPageBody::containsGcid(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("[a-fA-F0-9]{8}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{12}"));
    return pattern.match(text).hasMatch();
}

// Asks for four letters or digits in a row, anywhere: "AB12" and "x-AB12" pass, "AB-1" does not.
bool EngineeringPageBody::containsApplicationNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z0-9]{4}"));
    return pattern.match(text).hasMatch();
}

// The order matters: the region must be in _state before makeForm() fills the selector from it,
// and the form must exist before refresh(), which writes to the error line and the selector.
EngineeringPageBody::EngineeringPageBody(const AppContext &context, QWidget *parent)
    : QWidget(parent), _context(context), _theme(*context.theme),
      _logger(Logger::get(QStringLiteral("EngineeringPageBody")))
{
    // Each page makes its own id: "eng-" and a 36-character UUID, 40 characters in all. The user
    // info below and both searches use this same id.
    _state.engineeringUserId = QStringLiteral("eng-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Without this function the region that _state starts with remains.
    if (_context.currentRegion)
        _state.selectedRegion = _context.currentRegion();
    // The engineering length applies until a search succeeds; a GCID search then changes it to the
    // customer length.
    _context.stepper->reset(engineeringSteps());
    _context.updates->userInfo = UserInfo{BusinessPartner{_state.engineeringUserId, QStringLiteral("MIVRA"),
                                                          QStringLiteral("Engineering"), QString()},
                                          UserAccount{}};

    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The help and settings buttons only open their panels.
    _frame = new PageFrame({.theme = _context.theme,
                            .tallo = _context.tallo,
                            .settingsPanel = _context.settingsPanel,
                            .helpPanel = _context.helpPanel,
                            .panelButtonsToggle = false},
                           _state, this);
    column->addWidget(_frame);
    _frame->setContent(makeForm());
    refresh();
}

// Builds the whole form and sets _regionSelector and _errorLine, which refresh() relies on. The
// grid has the heading and the picture side by side in row 0 and the searches in row 1.
QWidget *EngineeringPageBody::makeForm()
{
    const MivraColors &colors = _theme.colors();
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("engineeringForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(48, 32, 48, 24);
    column->setSpacing(0);

    // The heading and the region at the left of the picture; the searches
    // below both, where a whole customer id fits its field.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(12);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(0);
    QLabel *title = new HeadingLabel(QStringLiteral("Mivra Testing version"),
                                     _theme.fonts().light().font(MivraTypography::Role::displayMedium),
                                     colors.defaultText(), form);
    title->setObjectName(QStringLiteral("engineeringTitle"));
    heading->addWidget(title);
    heading->addSpacing(6);
    QLabel *subtitle = textLabel(QStringLiteral("Search by GCID or Application number"),
                                 _theme.fonts().light().bodyMedium(), colors.secondaryText(), form);
    subtitle->setObjectName(QStringLiteral("engineeringSubtitle"));
    heading->addWidget(subtitle);
    heading->addSpacing(20);

    _regionSelector = new QComboBox(form);
    _regionSelector->setObjectName(QStringLiteral("regionSelector"));
    _regionSelector->setAccessibleName(translate(QStringLiteral("accessibilityRegion")));
    _regionSelector->addItems(regions);
    // Selects the matching entry; a region that is not in the list leaves the selection as it was.
    _regionSelector->setCurrentText(_state.selectedRegion);
    _regionSelector->setFont(_theme.fonts().regular().bodyMedium());
    _regionSelector->setMinimumSize(120, 36);
    // activated comes from the user's choice and not from setCurrentText(), so refresh() can set
    // the selector without starting another region switch.
    connect(_regionSelector, &QComboBox::activated, this,
            [this](int index) { chooseRegion(_regionSelector->itemText(index)); });
    heading->addWidget(_regionSelector, 0, Qt::AlignLeft);
    heading->addStretch(1);
    grid->addLayout(heading, 0, 0);

    auto *picture = new PictureLabel(form);
    picture->setObjectName(QStringLiteral("welcomePicture"));
    const QPixmap image(MivraImages::resolve(_theme.images().welcomePageVehicle()));
    // Fits the picture inside 452 by 212 without distorting it: one of 904 by 212 becomes 452 by
    // 106.
    if (!image.isNull())
        picture->setPixmap(image.scaled(452, 212, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Fixed even when no picture could be loaded, so the layout beside and below it does not
    // shift.
    picture->setFixedSize(452, 212);
    grid->addWidget(picture, 0, 1, Qt::AlignTop | Qt::AlignRight);

    auto *searchArea = new QWidget(form);
    auto *searches = new QVBoxLayout(searchArea);
    searches->setContentsMargins(0, 0, 0, 0);
    searches->setSpacing(0);
    auto clearName = [](const QString &field) {
        return translate(QStringLiteral("accessibilityClearField"), {{QStringLiteral("field"), field}});
    };
    // The widest customer id: upper-case letters throughout.
    const QString widestGcid = QStringLiteral("DDDDDDDD-DDDD-DDDD-DDDD-DDDDDDDDDDDD");
    auto *gcid = new ClearableTextField(QStringLiteral("gcidField"), QStringLiteral("GCID"), gcidMaxLength,
                                        QStringLiteral("Enter a GCID"), clearName(QStringLiteral("GCID")), _theme,
                                        form);
    gcid->fitWidthTo(widestGcid);
    // An edit makes the last message out of date, so it is cleared together with storing the text.
    // The searches read the text from _state, not from the field.
    connect(gcid, &ClearableTextField::edited, this, [this](const QString &text) {
        _state.gcidInput = text;
        _state.errorMessage.clear();
        refresh();
    });
    searches->addWidget(makeSearchRow(
        QStringLiteral("GCID"), gcid, QStringLiteral("Search by GCID"), QStringLiteral("gcidSearchButton"),
        [this] { searchByGcid(); }, form));
    searches->addSpacing(12);
    auto *applicationNumber = new ClearableTextField(QStringLiteral("applicationNumberField"),
                                                     QStringLiteral("Application number"), applicationNumberMaxLength,
                                                     QStringLiteral("Enter a application number"),
                                                     clearName(QStringLiteral("Application number")), _theme, form);
    // The same width as the GCID field, though the number is shorter, so that the two rows line
    // up.
    applicationNumber->fitWidthTo(widestGcid);
    connect(applicationNumber, &ClearableTextField::edited, this, [this](const QString &text) {
        _state.applicationNumberInput = text;
        _state.errorMessage.clear();
        refresh();
    });
    searches->addWidget(makeSearchRow(
        QStringLiteral("Application number"), applicationNumber, QStringLiteral("Search by AN"),
        QStringLiteral("applicationNumberSearchButton"), [this] { searchByApplicationNumber(); }, form));
    searches->addSpacing(10);
    // Made empty; the refresh() at the end of the constructor hides it until there is a message.
    _errorLine = textLabel(QString(), _theme.fonts().regular().bodyMedium(), colors.errorIconAndText(), form);
    _errorLine->setObjectName(QStringLiteral("errorLine"));
    searches->addWidget(_errorLine);
    // One row high and two columns wide, so the searches can run on under the picture.
    grid->addWidget(searchArea, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    // Row 1 takes the spare height, which keeps the heading and picture at the top and the footer
    // at the bottom.
    grid->setRowStretch(1, 1);
    column->addLayout(grid, 1);
    column->addSpacing(12);
    column->addWidget(new UpdateStagesFooter(_theme, form));
    return form;
}

// A label over its field and the search button beside the field.
QWidget *EngineeringPageBody::makeSearchRow(const QString &label, ClearableTextField *field, const QString &buttonLabel,
                                            const QString &buttonName, std::function<void()> action, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *caption = textLabel(label, _theme.fonts().regular().bodyMedium(), _theme.colors().defaultText(), row);
    // Ties the caption to the input inside the field, so that assistive technology can name the
    // input by it.
    caption->setBuddy(field->lineEdit());
    column->addWidget(caption);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    // The field was made with the form as its parent; from here the row owns it.
    field->setParent(row);
    // The field takes the spare width of the line, and the button stays at the width it asks for.
    line->addWidget(field, 1);
    auto *button = new MivraPrimaryButton(_theme,
                                          {.minWidth = 150,
                                           .minHeight = 44,
                                           .maxHeight = 44,
                                           .label = buttonLabel,
                                           .textStyle = weighted(_theme.fonts().regular().titleSmall()),
                                           .action = std::move(action)},
                                          nullptr, row);
    button->setObjectName(buttonName);
    line->addWidget(button);
    column->addLayout(line);
    return row;
}

// Brings the widgets in line with _state; call it after changing the message or the region there.
void EngineeringPageBody::refresh()
{
    _errorLine->setText(_state.errorMessage);
    // A hidden label takes no room in the layout, so an empty message leaves no gap.
    _errorLine->setVisible(!_state.errorMessage.isEmpty());
    _regionSelector->setCurrentText(_state.selectedRegion);
}

// The choice is stored first and then passed on. When switchRegion is not set, the searches still
// get the region, since they read it from _state.
void EngineeringPageBody::chooseRegion(const QString &region)
{
    _state.selectedRegion = region;
    if (_context.switchRegion)
        _context.switchRegion(region);
    refresh();
}

void EngineeringPageBody::showError(const QString &message)
{
    _state.errorMessage = message;
    refresh();
}

// A click during a running search is dropped, whichever of the two searches is running. Input of
// the wrong form gets its message here, before any request is made.
void EngineeringPageBody::searchByGcid()
{
    if (_searching)
        return;
    if (!containsGcid(_state.gcidInput)) {
        showError(gcidFormatMessage);
        return;
    }
    // The coroutine runs up to its first wait within this call, so _searching is already set when
    // control returns to the event loop and a second click finds it.
    Async::launch(runGcidSearch(_state.gcidInput),
                  QStringLiteral("the customer search")); // the page follows its outcome
}

void EngineeringPageBody::searchByApplicationNumber()
{
    if (_searching)
        return;
    if (!containsApplicationNumber(_state.applicationNumberInput)) {
        showError(applicationNumberFormatMessage);
        return;
    }
    Async::launch(runApplicationNumberSearch(_state.applicationNumberInput),
                  QStringLiteral("the application number search"));
}

// Takes the text by value: the coroutine keeps its own copy while the user goes on typing in the
// field.
QCoro::Task<> EngineeringPageBody::runGcidSearch(QString gcid)
{
    // Taken before the wait, because the page may be deleted while the search runs.
    const auto alive = Async::guard(this);
    _searching = true;
    // A copy in the coroutine's own frame, so that the steps after the wait, and replaceRoute
    // above all, do not depend on a member of a page that may be going away.
    AppContext context = _context;
    // Lives in the frame too, and so outlasts the load that is awaited below.
    EngineeringSessionLoader loader(context.integrationService(), _logger);
    auto loading = loader.loadByGcid(gcid, _state.engineeringUserId, _state.selectedRegion, context.updates);
    const bool loaded = co_await std::move(loading);
    // With the page gone, no member may be touched, and the route is left alone because the user
    // is already elsewhere.
    if (!alive)
        co_return;
    // Cleared before the result is looked at, so that the user can search again after a failure.
    _searching = false;
    if (!loaded) {
        showError(gcidErrorMessage);
        co_return;
    }
    // The customer workflow has its stick step again.
    context.stepper->reset(customerSteps());
    context.window->focus();
    // Last on purpose: showing another route gives up this page, so nothing after it may use a
    // member.
    context.replaceRoute(homeRoute);
}

// Follows the same path as runGcidSearch(), including the guard and the copied context, but loads
// by application number and leads to the workflow without a stick.
QCoro::Task<> EngineeringPageBody::runApplicationNumberSearch(QString applicationNumber)
{
    const auto alive = Async::guard(this);
    _searching = true;
    AppContext context = _context;
    EngineeringSessionLoader loader(context.integrationService(), _logger);
    auto loading = loader.loadByApplicationNumber(applicationNumber, _state.engineeringUserId, _state.selectedRegion,
                                                  context.updates);
    const bool loaded = co_await std::move(loading);
    if (!alive)
        co_return;
    _searching = false;
    // The typed number stays in its field, so it can be corrected and sent again.
    if (!loaded) {
        showError(applicationNumberErrorMessage);
        co_return;
    }
    // Done before the route changes, so the next page finds a stepper that already has its number
    // of steps.
    context.stepper->reset(engineeringSteps());
    context.window->focus();
    context.replaceRoute(engineeringHomeRoute);
}
