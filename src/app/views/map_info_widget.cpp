/*
 * Lays out an update's name, its size, the recommended stick size and a warning area that appears
 * when the download check fails. The texts are fixed at construction; afterwards just the check
 * result changes, through setCheckResult(). That method passes the result's message key to the
 * warning controller, which WarningWidget is built on, and shows or hides the divider with it. The
 * text getters read back from the labels and the warning.
 */
#include "views/map_info_widget.h"

#include "components/icon_label.h"
#include "controls/text_label.h"
#include "controls/warning_widget.h"
#include "utils/file_size_converter.h"
#include "utils/translations.h"
#include "views/recommended_stick_size.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

MapInfoWidget::MapInfoWidget(const QString &name, qint64 contentLength, DownloadValidatorResult checkResult,
                             const ThemeController &theme, QWidget *parent)
    : QWidget(parent), _logger(Logger::get(QStringLiteral("MapInfoWidget")))
{
    setObjectName(QStringLiteral("MapInfoWidget"));
    setMinimumHeight(88);
    const MivraColors &colors = theme.colors();
    const QString textColour = QStringLiteral("color: %1;").arg(colors.defaultText().name());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *title = plainLabel(name, this); // the update's name from the backend
    title->setObjectName(QStringLiteral("mapName"));
    title->setFont(theme.fonts().regular().bodyLarge());
    title->setStyleSheet(textColour);
    column->addWidget(title);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(6);
    // The label is rich text, so the translated word is escaped to keep characters such as < from
    // being read as markup. Passing both values to one arg() call also leaves a %2 inside the
    // translation untouched.
    _size = new QLabel(QStringLiteral("<b>%1: </b>%2")
                           .arg(translate(QStringLiteral("mapSize")).toHtmlEscaped(),
                                FileSizeConverter().formatGB(double(contentLength))),
                       this);
    _size->setObjectName(QStringLiteral("mapSizeText"));
    _size->setTextFormat(Qt::RichText);
    _size->setFont(theme.fonts().regular().bodyMedium());
    _size->setStyleSheet(textColour);
    sizeRow->addWidget(_size);
    sizeRow->addStretch(1);
    sizeRow->addWidget(new IconLabel(theme.icons().usb_stick_regular(), 15, colors.headerIcons(), this));
    _stickSize = plainLabel(translate(QStringLiteral("mapMessageUsbSize"),
                                      {{QStringLiteral("size"), recommendedStickSizeText(contentLength)}}),
                            this);
    _stickSize->setObjectName(QStringLiteral("mapStickSize"));
    _stickSize->setFont(theme.fonts().regular().bodyMedium());
    _stickSize->setStyleSheet(textColour);
    sizeRow->addWidget(_stickSize);
    column->addLayout(sizeRow);

    _divider = new QFrame(this);
    _divider->setFixedHeight(1);
    _divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.divider().name()));
    column->addWidget(_divider);
    _warning = new WarningWidgetController(this);
    _warningWidget = new WarningWidget(_warning, WarningLocation::mapCard, 3, theme, this);
    _warningWidget->setObjectName(QStringLiteral("mapWarning"));
    column->addWidget(_warningWidget);
    column->addStretch(1);
    // Comes last because it uses the warning and the divider. _checkResult is still empty here, so
    // even a passing result gets through the comparison and sets the initial hidden state.
    setCheckResult(checkResult);
}

void MapInfoWidget::setCheckResult(DownloadValidatorResult checkResult)
{
    // A repeated result returns early, so a failure is logged once per change and not at each
    // refresh of the card.
    if (_checkResult == checkResult)
        return;
    _checkResult = checkResult;
    // dwnl_0 is the passing result; other values count as failures and show their message.
    const bool fails = checkResult != DownloadValidatorResult::dwnl_0;
    const QString key = DownloadValidatorResults::messageKey(checkResult);
    if (fails)
        _logger.warning(QStringLiteral("Validation result: ") + key);
    _warning->setMessageId(key);
    if (fails)
        _warning->show();
    else
        _warning->hide();
    _divider->setVisible(fails);
}

QString MapInfoWidget::sizeText() const
{
    // Strips the bold tags and resolves the escaped characters, giving the text as the user reads
    // it.
    return QTextDocumentFragment::fromHtml(_size->text()).toPlainText();
}

QString MapInfoWidget::stickSizeText() const
{
    return _stickSize->text();
}

QString MapInfoWidget::warningText() const
{
    // The text is reported just while the controller shows the warning, so a passing result gives
    // an empty string.
    return _warning->isVisible() ? _warningWidget->text() : QString();
}
