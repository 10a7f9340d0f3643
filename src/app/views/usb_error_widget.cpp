/*
 * Shows why a stick was refused or why a copy to it failed, with a way back to the USB step.
 * refresh() rewrites the title and message from the views controller's state on its change signal,
 * and again when the unfinished-copy action reports a new finding. For a stick refused as not
 * empty, that action looks for an unfinished copy, and a find replaces the plain verdict. Both
 * ways out, a successful removal and the step back, end in restartCopy().
 */
#include "views/usb_error_widget.h"

#include "controls/reading_order_focus.h"

#include "components/icon_label.h"
#include "controls/text_label.h"
#include "utils/translations.h"
#include "views/stick_verdict_text.h"
#include "views/unfinished_copy_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The message for a failure during the copy.
QString failureKey(StickFailure::Kind kind)
{
    switch (kind) {
    case StickFailure::Kind::removed: return QStringLiteral("copyMessageErrorRemoved");
    case StickFailure::Kind::notKept: return QStringLiteral("copyMessageErrorNotKept");
    // Covers unusable. The refused kind does not come here, since refresh() gives it a verdict
    // text instead.
    default: return QStringLiteral("copyMessageErrorUSB");
    }
}
} // namespace

USBErrorWidget::USBErrorWidget(const Parts &parts, QWidget *parent)
    : QWidget(parent), _parts(parts), _logger(Logger::get(QStringLiteral("USBErrorWidget")))
{
    setObjectName(QStringLiteral("USBErrorWidget"));
    const ThemeController &theme = *parts.theme;
    const MivraColors &colors = theme.colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new IconLabel(theme.icons().duplicate_regular(), 24, colors.defaultStaticIcon(), this));
    _title = plainLabel({}, this); // names the stick
    _title->setObjectName(QStringLiteral("usbErrorTitle"));
    _title->setFont(theme.fonts().regular().bodyLarge());
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(colors.defaultText().name()));
    _title->setWordWrap(true);
    titleRow->addWidget(_title, 1);
    column->addLayout(titleRow);

    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("usbErrorBar"));
    bar->setRange(0, 100);
    // The bar is always full and shows no progress; its fill colour marks the failure.
    bar->setValue(100);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                      "QProgressBar::chunk { background: %2; }")
                           .arg(colors.bgProgressBarGrey().name(), colors.redTagBg().name()));
    column->addWidget(bar);

    _message = new QLabel(this);
    _message->setObjectName(QStringLiteral("usbErrorMessage"));
    _message->setWordWrap(true);
    _message->setFont(theme.fonts().regular().bodyMedium());
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(colors.errorIconAndText().name()));
    column->addWidget(_message);
    // Without a copy job or a stepper the action is not built, so _unfinished can stay null and
    // refresh() has to test it before each use.
    if (parts.copyJob && parts.stepper) {
        // The templated Parts constructor picks the theme, stepper and copy job out of this
        // widget's larger set.
        _unfinished = new UnfinishedCopyAction(parts, this);
        column->addWidget(_unfinished);
        // The signal's argument is dropped; refresh() reads hasFound() instead.
        connect(_unfinished, &UnfinishedCopyAction::found, this, &USBErrorWidget::refresh);
        connect(_unfinished, &UnfinishedCopyAction::removed, this, [this](bool succeeded) {
            if (succeeded)
                _parts.views->restartCopy(); // the copy's turn again, on this stick
        });
    }

    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("selectUsbButton"));
    const QString label = translate(QStringLiteral("copyButtonSelectUSB"));
    // The visible words sit in a child label and the button's own text is empty, so screen readers
    // need the name set here.
    button->setAccessibleName(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"
                                         "QPushButton:focus { background: %1; }")
                              .arg(colors.bgProgressBarGrey().name()));
    auto *buttonRow = new QHBoxLayout(button);
    buttonRow->setContentsMargins(0, 4, 4, 4);
    buttonRow->setSpacing(6);
    auto *text = new QLabel(label, button);
    QFont bold = theme.fonts().regular().bodyMedium();
    bold.setWeight(QFont::Bold);
    text->setFont(bold);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colors.defaultText().name()));
    buttonRow->addWidget(text);
    buttonRow->addWidget(new IconLabel(theme.icons().arrow_chevron_right_regular(), 16, colors.defaultText(), button));
    // A push button takes its size hint from its own text, which is empty here, so the row's size
    // is set as the minimum to keep the label and icon from being cut off.
    button->setMinimumSize(buttonRow->sizeHint());
    connect(button, &QPushButton::clicked, this, &USBErrorWidget::goToUsbStep);
    column->addWidget(button, 0, Qt::AlignLeft);

    connect(parts.views, &MivraViewsController::changed, this, &USBErrorWidget::refresh);
    // Comes last because refresh() writes to _title and _message and may already start a look
    // through _unfinished.
    refresh();
}

void USBErrorWidget::refresh()
{
    const MivraViewsController &views = *_parts.views;
    const StickFailure &why = views.stickFailure();
    switch (why.kind) {
    case StickFailure::Kind::refused: {
        const bool notEmpty = why.verdict == USBStatus::isNotEmpty;
        // Called on each refresh with such a stick; look() itself drops the call while one is
        // running.
        if (_unfinished && notEmpty && views.selectedUsbDevice)
            _unfinished->look(*views.selectedUsbDevice);
        else if (_unfinished)
            _unfinished->clear();
        // On the first pass the look has usually not answered, so the plain verdict is shown. When
        // it finds something, found() runs refresh() again and this branch takes over. The break
        // leaves only the switch, so the title is still updated.
        if (notEmpty && _unfinished && _unfinished->hasFound()) {
            _message->setText(translate(QStringLiteral("usbMessageUnfinishedCopy")));
            break;
        }
        // Stays unknown when no vehicle is selected or there is no update data.
        HeadUnit headUnit = HeadUnit::unknown;
        if (views.selectedVehicle && _parts.updates)
            headUnit = _parts.updates->fullUpdatesByVin.value(views.selectedVehicle->vin()).headUnit();
        // With no update selected the size is empty rather than 0, which makes the recommended
        // capacity in the text "-".
        const auto size = views.selectedUpdate ? std::optional<qint64>(views.selectedUpdate->contentLength())
                                               : std::nullopt;
        _message->setText(stickVerdictText(why.verdict, size, headUnit));
        break;
    }
    case StickFailure::Kind::removed:
    case StickFailure::Kind::unusable:
    case StickFailure::Kind::notKept:
        // clear() can emit found(false) and so re-enter refresh(). The nested call finds _found
        // already false, emits nothing more and returns.
        if (_unfinished)
            _unfinished->clear();
        _message->setText(translate(failureKey(why.kind)));
        break;
    }
    const auto &device = views.selectedUsbDevice;
    // The name falls back to the mounting point for a stick without one, and to an empty string
    // when no stick is selected.
    const QString name = device ? device->name().value_or(device->mountingPoint()) : QString();
    _title->setText(translate(QStringLiteral("copyMessageCopyFailed"),
                              {{QStringLiteral("usbName"), Translations::instance().quoted(name)}}));
}

void USBErrorWidget::goToUsbStep()
{
    _logger.info(QStringLiteral("Go to USB drive clicked."));
    _parts.stepper->previous();
    _parts.views->restartCopy(); // the copy's turn again, on another stick
}

void USBErrorWidget::announce()
{
    // The message is announced rather than the title, because it holds the reason and, for a
    // refused stick, what the user needs to know next.
    ReadingOrderFocus::announce(_message);
}
