/*
 * Builds the page once in the constructor; afterwards refresh() derives the look of the controls
 * from _consent, _sending, _status and _caseId. Ticking the box leads to setConsent(), a click on
 * the button to sendLogs(), which marks an upload as running and launches the runUpload()
 * coroutine. When the service answers or throws, the coroutine writes the outcome into the same
 * fields, refreshes and emits uploadEnded. Nothing observes the fields themselves, so a change of
 * state has to be followed by refresh().
 */
#include "views/mivra_support_settings_widget.h"

#include "components/mivra_primary_button.h"
#include "controls/consent_check_box.h"
#include "controls/send_logs_indicator.h"
#include "controls/heading_label.h"
#include "controls/text_label.h"
#include "exceptions/app_exception.h"
#include "exceptions/http_exception.h"
#include "utils/async.h"
#include "utils/brand_text.h"
#include "utils/stack_trace.h"
#include "utils/styled_string.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Minimum button widths in pixels, idle and while an upload runs; refresh() picks between them.
constexpr int sendWidth = 126;
constexpr int sendingWidth = 179;

QHash<QString, QString> brandArguments()
{
    return {{QStringLiteral("brand"), getBrand()}, {QStringLiteral("brandService"), getBrandService()}};
}

} // namespace

// _theme is bound to *parts.theme, so the theme must not be null and must outlive the page. The
// service is fetched once, here; an empty factory gives a null service, which runUpload() later
// reports as an ordinary error.
MivraSupportSettingsWidget::MivraSupportSettingsWidget(const Parts &parts, QWidget *parent)
    : QWidget(parent), _parts(parts), _theme(*parts.theme),
      _logger(Logger::get(QStringLiteral("MivraSupportSettingsWidget"))),
      _service(parts.metricsLogsService ? parts.metricsLogsService() : nullptr)
{
    setObjectName(QStringLiteral("supportSettings"));
    const MivraColors &colors = _theme.colors();
    const MivraFonts &fonts = _theme.fonts();
    const QColor text = colors.defaultText();
    const QFont light = fonts.light().bodySmall();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 31, 16, 24);
    column->setSpacing(0);
    column->addWidget(new HeadingLabel(translate(QStringLiteral("settingsSupportTitle")),
                                       weighted(fonts.regular().bodyMedium()), text, this));
    column->addSpacing(8);
    column->addWidget(
        textLabel(translate(QStringLiteral("settingsSupportMessage"), brandArguments()), light, text, this));
    column->addSpacing(8);
    // The parts marked b get the weighted font, the rest the light one. The pieces are joined as
    // HTML, so the label is switched to rich text below.
    QLabel *description = textLabel(
        styledPiecesHtml(parseStyledString(translate(QStringLiteral("settingsSupportDescription"), brandArguments()),
                                           {{QStringLiteral("b"), weighted(fonts.regular().bodySmall())}}, light)),
        light, text, this);
    description->setObjectName(QStringLiteral("supportDescription"));
    description->setTextFormat(Qt::RichText);
    column->addWidget(description);
    column->addSpacing(24);

    _checkBox = new ConsentCheckBox(translate(QStringLiteral("settingsSupportCheckbox"), brandArguments()), _theme,
                                    this);
    _checkBox->setObjectName(QStringLiteral("consentCheckBox"));
    // refresh() also sets the box, which fires toggled again; setConsent() ends that loop by
    // returning on an unchanged value.
    connect(_checkBox, &QAbstractButton::toggled, this, &MivraSupportSettingsWidget::setConsent);
    column->addWidget(_checkBox);
    column->addSpacing(24);

    const QFont buttonFont = fonts.regular().bodySmall();
    _send = new MivraPrimaryButton(_theme,
                                   {.minWidth = sendWidth,
                                    .maxWidth = 250,
                                    .minHeight = 44,
                                    .maxHeight = 44,
                                    .label = translate(QStringLiteral("settingsSupportButtonSend")),
                                    .textStyle = buttonFont,
                                    .action = [this] { sendLogs(); }},
                                   &_sendController, this);
    _send->setObjectName(QStringLiteral("sendLogsButton"));
    _send->setFocusPolicy(Qt::StrongFocus);
    // The indicator lies inside the button so that it can take the label's place while sending.
    // The two 12 pixel margins are the 24 that refresh() adds to its width.
    auto *inside = new QHBoxLayout(_send);
    inside->setContentsMargins(12, 0, 12, 0);
    _indicator = new SendLogsIndicator(_theme, buttonFont, _send);
    inside->addWidget(_indicator);
    column->addWidget(_send, 0, Qt::AlignLeft);
    column->addSpacing(16);

    _error = textLabel(QString(), light, colors.errorIconAndText(), this);
    _error->setObjectName(QStringLiteral("supportError"));
    column->addWidget(_error);

    // One widget holds the divider, the message and the case id, so that refresh() shows or hides
    // them together.
    _result = new QWidget(this);
    _result->setObjectName(QStringLiteral("supportResult"));
    auto *result = new QVBoxLayout(_result);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(12);
    auto *divider = new QFrame(_result);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.divider().name()));
    result->addWidget(divider);
    result->addWidget(
        textLabel(translate(QStringLiteral("settingsSupportMessage2"), brandArguments()), light, text, _result));
    auto *box = new QWidget(_result);
    box->setObjectName(QStringLiteral("caseIdBox"));
    box->setMinimumWidth(164);
    // Without auto fill a plain child widget would not paint the palette's Window colour.
    box->setAutoFillBackground(true);
    QPalette boxPalette = box->palette();
    boxPalette.setColor(QPalette::Window, colors.activationCodeBg());
    box->setPalette(boxPalette);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 8, 12, 8);
    boxColumn->setSpacing(4);
    boxColumn->addWidget(textLabel(translate(QStringLiteral("settingsSupportCaseID")),
                                   weighted(fonts.regular().bodySmall()), text, box));
    QFont caseFont = fonts.light().bodyMedium();
    caseFont.setLetterSpacing(QFont::AbsoluteSpacing, 9);
    _caseIdLabel = textLabel(QString(), caseFont, text, box);
    _caseIdLabel->setObjectName(QStringLiteral("caseId"));
    _caseIdLabel->setWordWrap(false);
    _caseIdLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Has to follow setTextInteractionFlags(), which sets the label's focus policy itself; strong
    // focus lets Tab reach the id too.
    _caseIdLabel->setFocusPolicy(Qt::StrongFocus);
    _caseIdLabel->setAccessibleName(translate(QStringLiteral("settingsSupportCaseID")));
    boxColumn->addWidget(_caseIdLabel);
    result->addWidget(box, 0, Qt::AlignLeft);
    column->addWidget(_result);

    _limit = textLabel(translate(messageKey(Status::limitExceeded)), light, colors.errorIconAndText(), this);
    _limit->setObjectName(QStringLiteral("supportLimit"));
    column->addWidget(_limit);
    column->addStretch(1);
    // Applies the initial state: no consent, so the button is off, and no outcome, so the error,
    // result and limit parts are hidden.
    refresh();
}

// The switch has no default, so a compiler can warn when a new Status lacks a case.
QString MivraSupportSettingsWidget::messageKey(Status status)
{
    switch (status) {
    case Status::error: return QStringLiteral("settingsErrorMessage");
    case Status::limitExceeded: return QStringLiteral("settingsSupportRateLimitMessage");
    case Status::none:
    case Status::success: break;
    }
    return QString();
}

void MivraSupportSettingsWidget::refresh()
{
    if (_checkBox->isChecked() != _consent)
        _checkBox->setChecked(_consent);
    if (_consent && !_sending) {
        _sendController.enable();
    } else {
        // Checked before disable(), because a widget that gets disabled gives up its focus.
        if (_send->hasFocus()) // keep the keyboard on the page
            _checkBox->setFocus(Qt::OtherFocusReason);
        _sendController.disable();
    }

    _indicator->setRunning(_sending);
    _indicator->setVisible(_sending);
    const QString sendText = translate(QStringLiteral("settingsSupportButtonSend"));
    // While sending, the label is empty and the indicator carries the text, so the accessible name
    // is taken from there and the button never goes unnamed.
    _send->setLabel(_sending ? QString() : sendText);
    _send->setAccessibleName(_sending ? _indicator->text() : sendText);
    _indicator->setColor(_send->currentStyle().foreground);
    // The minimum grows with the label; the maximum stays 250.
    const int minimum = _sending ? qMax(sendingWidth, _indicator->sizeHint().width() + 24) : sendWidth;
    // An indicator 200 wide gives 200 + 24 = 224; one 100 wide stays at 179; one 240 wide would
    // give 264 and is cut to 250, so the minimum cannot pass the maximum.
    _send->setMinimumWidth(qMin(minimum, 250));

    _error->setText(translate(messageKey(Status::error)));
    _error->setVisible(_status == Status::error);
    _caseIdLabel->setText(_caseId.value_or(QString()));
    // A case id from an earlier upload keeps this block visible while a new one runs and after it
    // fails. The limit message below shows only when there is no such id.
    _result->setVisible(_status == Status::success || _caseId.has_value());
    _limit->setVisible(_status == Status::limitExceeded && !_caseId.has_value());
}

void MivraSupportSettingsWidget::setConsent(bool consent)
{
    if (_consent == consent)
        return;
    _consent = consent;
    refresh();
}

void MivraSupportSettingsWidget::sendLogs()
{
    // Repeats the button's own condition, because this method is public and can be called without
    // it.
    if (!_consent || _sending)
        return;
    // Only the outcome is cleared; _caseId stays, so an earlier id remains readable.
    _status = Status::none;
    // Set and shown before the launch: the coroutine starts at the call and, if it never has to
    // wait, has already cleared _sending and refreshed when launch() is reached.
    _sending = true;
    refresh();
    Async::launch(runUpload(), QStringLiteral("the log upload")); // the outcome shows on the page
}

QCoro::Task<> MivraSupportSettingsWidget::runUpload()
{
    // The page may be destroyed during the wait. The guard tells so afterwards, and the locals
    // below let the coroutine log and finish without reading a member; the copied pointer also
    // keeps the service alive.
    const auto alive = Async::guard(this);
    Logger &logger = _logger;
    std::shared_ptr<MetricsLogsService> service = _service;
    // Starts as error, so the handlers that leave it alone report a failure.
    Status status = Status::error;
    std::optional<QString> caseId;
    try {
        // Thrown rather than returned, so a missing service is logged and shown like any other
        // failure.
        if (!service)
            throw AppException(QStringLiteral("No metrics-and-logs service."));
        auto sending = service->sendLog();
        const LogResponse response = co_await std::move(sending);
        status = Status::success;
        caseId = response.caseId();
    } catch (const HttpException &e) {
        logger.severe(e.message(), LogError(e), e.stackTrace().isEmpty() ? currentStackTrace() : e.stackTrace());
        // A 503 is taken as the upload limit; another status, such as 500, shows the general
        // error.
        status = e.status() == 503 ? Status::limitExceeded : Status::error;
    } catch (const AppException &e) {
        logger.severe(e.message(), LogError(e), e.stackTrace().isEmpty() ? currentStackTrace() : e.stackTrace());
    } catch (const std::exception &e) {
        logger.severe(QString::fromUtf8(e.what()), LogError(e), currentStackTrace());
    }
    // Members are written from here on, so this check has to stay ahead of them.
    if (!alive)
        co_return;
    _status = status;
    // A failed upload leaves the id of an earlier one in place.
    if (caseId)
        _caseId = caseId;
    _sending = false;
    refresh();
    // Emitted last, so listeners find the final state with isSending() already false.
    emit uploadEnded();
}
