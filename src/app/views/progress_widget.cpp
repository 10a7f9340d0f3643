/*
 * Shows the progress of a step as an icon, a title with an optional figure, a bar and a lower
 * line, each set through its own setter. The bar is in one of three modes: a share from 0 to 1,
 * busy without a known share, or full and waiting. Each bar setter undoes the mode before it, so
 * they can follow one another in any order. _barValue and _barColor remember what is shown, so
 * repeated updates skip needless work. The static helpers format shares, sizes and speeds as text.
 */
#include "views/progress_widget.h"

#include "controls/reading_order_focus.h"

#include "components/icon_label.h"
#include "controls/icon_text_button.h"
#include "controls/stage_progress_bar.h"
#include "controls/text_label.h"
#include "utils/styled_string.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The bar counts in thousandths, finer than whole percents: a share of 0.1234 becomes step 123.
constexpr int barSteps = 1000;

QString colourStyle(const QColor &color)
{
    return QStringLiteral("color: %1;").arg(color.name());
}

} // namespace

ProgressWidget::ProgressWidget(const ThemeController &theme, QWidget *parent) : QWidget(parent), _theme(theme)
{
    const MivraColors &colors = theme.colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    _icon = new IconLabel(theme.icons().download_regular(), 24, colors.defaultStaticIcon(), this);
    _icon->setObjectName(QStringLiteral("progressIcon"));
    titleRow->addWidget(_icon, 0, Qt::AlignTop);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("progressTitle"));
    _title->setTextFormat(Qt::RichText);
    _title->setWordWrap(true);
    _title->setFont(theme.fonts().regular().bodyLarge());
    titleRow->addWidget(_title, 1);
    column->addLayout(titleRow);

    _bar = new StageProgressBar(this);
    _bar->setObjectName(QStringLiteral("progressBar"));
    _bar->setRange(0, barSteps);
    _bar->setFixedHeight(8);
    column->addWidget(_bar);

    auto *lowerRow = new QHBoxLayout;
    lowerRow->setSpacing(16);
    _lower = plainLabel({}, this);
    _lower->setObjectName(QStringLiteral("progressLowerLine"));
    _lower->setWordWrap(true);
    _lower->setFont(theme.fonts().regular().bodyMedium());
    lowerRow->addWidget(_lower, 1, Qt::AlignTop);
    auto *actions = new QVBoxLayout;
    actions->setSpacing(8);
    _action = new IconTextButton(theme, this);
    _action->setObjectName(QStringLiteral("progressAction"));
    // Both buttons start hidden and take no room in the layout until they are shown.
    _action->hide();
    actions->addWidget(_action, 0, Qt::AlignRight);
    _secondAction = new IconTextButton(theme, this);
    _secondAction->setObjectName(QStringLiteral("progressSecondAction"));
    _secondAction->hide();
    actions->addWidget(_secondAction, 0, Qt::AlignRight);
    actions->addStretch(1);
    lowerRow->addLayout(actions);
    column->addLayout(lowerRow);
    setBar(0.0, colors.inProgress());
}

void ProgressWidget::setIcon(const MivraIcon &icon, const QColor &color)
{
    QFont font = _icon->font();
    // The icon is a character of an icon font, so the family has to change together with the text.
    font.setFamily(icon.fontFamily);
    _icon->setFont(font);
    _icon->setText(icon.text());
    // The HexArgb form keeps the colour's alpha, which the plain name would drop.
    _icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
}

void ProgressWidget::setTitle(const QString &text, const QColor &color, const QString &figure)
{
    const QString html = styledHtml(figure.isEmpty() ? text : text + QLatin1Char(' ') + figure);
    if (_title->text() != html)
        _title->setText(html);
    _title->setStyleSheet(colourStyle(color));
    // The stage without the colon that leads to the figure.
    static const QRegularExpression leadIn(QStringLiteral("[\\s:：]+$"));
    // A text of "Copying:" with the figure "42 %" names the bar "Copying", so the accessible name
    // stays the same while the figure runs.
    const QString stage = QTextDocumentFragment::fromHtml(styledHtml(text)).toPlainText().remove(leadIn);
    if (_bar->accessibleName() != stage)
        _bar->setAccessibleName(stage);
}

void ProgressWidget::setBar(double value, const QColor &color)
{
    const double shown = clamped(value);
    _bar->setWaiting(false);
    // The empty range left by setBusyBar() has to go first, since a value has nothing to count
    // against in it.
    if (isBarBusy())
        _bar->setRange(0, barSteps);
    if (shown != _barValue) {
        _barValue = shown;
        _bar->setValue(int(std::lround(shown * barSteps)));
    }
    setBarColor(color);
}

void ProgressWidget::setBusyBar(const QColor &color)
{
    // No clamped share equals -1, so the next setBar() writes its value even if it is the one
    // shown before the busy phase.
    _barValue = -1;
    _bar->setWaiting(false);
    // A range from 0 to 0 makes QProgressBar show its busy animation, and is what isBarBusy()
    // tests for.
    _bar->setRange(0, 0);
    setBarColor(color);
}

void ProgressWidget::setWaitingBar(const QColor &color)
{
    // Has to come first, because setBar() switches waiting off.
    setBar(1.0, color);
    _bar->setWaiting(true);
}

bool ProgressWidget::isBarBusy() const
{
    return _bar->maximum() == 0;
}

void ProgressWidget::setBarColor(const QColor &color)
{
    // Progress arrives often and the colour seldom changes, so the style sheet is set only when it
    // does.
    if (color != _barColor) {
        _barColor = color;
        _bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                           "QProgressBar::chunk { background: %2; }")
                                .arg(_theme.colors().bgProgressBarGrey().name(), color.name()));
    }
}

void ProgressWidget::announce()
{
    // isVisibleTo() asks whether the line would show if this widget did, so the choice holds while
    // the widget itself is hidden. lowerLine() uses isVisible() and returns an empty text then.
    ReadingOrderFocus::announce(_lower->isVisibleTo(this) ? _lower : _title);
}

void ProgressWidget::setLowerLine(const QString &text, const QColor &color)
{
    if (_lower->text() != text)
        _lower->setText(text);
    _lower->setStyleSheet(colourStyle(color));
    // An empty text hides the line, which also sends announce() to the title.
    _lower->setVisible(!text.isEmpty());
}

QString ProgressWidget::title() const
{
    return QTextDocumentFragment::fromHtml(_title->text()).toPlainText();
}

QString ProgressWidget::lowerLine() const
{
    return _lower->isVisible() ? _lower->text() : QString();
}

double ProgressWidget::clamped(double progress)
{
    // Negated so that NaN, for which every comparison is false, gives 0 just as zero and negative
    // values do.
    if (!(progress > 0))
        return 0.0;
    return progress > 1.0 ? 1.0 : progress;
}

QString ProgressWidget::percentText(double progress)
{
    // A share of 0.425 is passed on as 42.5, and anything above 1 as 100.
    return Translations::instance().percent(clamped(progress) * 100.0);
}

QString ProgressWidget::sizeLine(double progress, double totalBytes, const FileSizeConverter &sizes)
{
    // A share of 0.25 of 8,000,000,000 bytes puts the size of 2,000,000,000 before the message and
    // that of the total after it.
    return sizes.formatGB(clamped(progress) * totalBytes) + QLatin1Char(' ')
         + translate(QStringLiteral("dataProgressMessage")) + QLatin1Char(' ') + sizes.formatGB(totalBytes);
}

QString ProgressWidget::speedText(double averageSpeed)
{
    // Zero, negative and NaN speeds give an empty text, which can be appended without a test. The
    // leading space belongs to the result: 12.34 becomes " (12.3 MB/s)" where the locale uses a
    // decimal point.
    if (!(averageSpeed > 0))
        return {};
    return QStringLiteral(" (") + Translations::instance().locale().toString(averageSpeed, 'f', 1)
         + QStringLiteral(" MB/s)");
}
