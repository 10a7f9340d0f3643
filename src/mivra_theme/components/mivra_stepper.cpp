/*
 * Shows a sequence of steps as a header of tabs, a stack of pages and a footer of buttons. The
 * current step lives in the stepper controller: the footer buttons only call it, and its changed
 * signal brings onChanged, which selects the page, shows or hides the buttons and recolours the
 * labels. Label and button texts are filled in by retranslate, which can run again at any time.
 * The stepper controller must not be null, while the button controllers and the info view may be.
 */
#include "components/mivra_stepper.h"

#include "components/mivra_outlined_button.h"
#include "components/mivra_primary_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One tab of the header: its label and a 4-wide underline.
class StepTab : public QWidget
{
public:
    // The underline colour is a function, asked at each paint, so a tab needs only a repaint when
    // the step changes. The bottom margin of 4 keeps the label clear of the line.
    StepTab(QLabel *label, std::function<QColor()> underline, QWidget *parent)
        : QWidget(parent), _underline(std::move(underline))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 12, 0, 4);
        layout->addWidget(label);
        layout->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 4, width(), 4), _underline());
    }

private:
    std::function<QColor()> _underline;
};

} // namespace

// _parts is declared before _controller and so is initialised first; _controller reads from it,
// not from the moved argument.
MivraStepper::MivraStepper(Parts parts, const ThemeController &themeController, QWidget *parent)
    : QWidget(parent), _parts(std::move(parts)), _theme(themeController), _controller(_parts.controller)
{
    // A stepper built again for the same steps (a new language) stays on its step.
    if (_controller->totalSteps() != int(_parts.labels.size()))
        _controller->reset(int(_parts.labels.size()));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // Child widgets that inherit the palette get the same background.
    palette.setColor(QPalette::Window, _theme.colors().appBg());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _header = makeHeader();
    layout->addWidget(_header);
    _pages = new QStackedWidget(this);
    for (QWidget *step : _parts.steps)
        _pages->addWidget(step);
    layout->addWidget(_pages, 1);
    layout->addWidget(makeFooter());
    // Runs after the header and footer are made, since it writes into their labels and buttons.
    retranslate();
    // Connected only now because onChanged uses the pages without a check; the direct call then
    // shows the starting step.
    connect(_controller, &MivraStepperController::changed, this, &MivraStepper::onChanged);
    onChanged();
}

QColor MivraStepper::labelColor(int position) const
{
    return _controller->currentStep() < labelIndex(position) ? _theme.colors().stepperUpcomingText()
                                                             : _theme.colors().defaultText();
}

QColor MivraStepper::underlineColor(int position) const
{
    // With three different labels at step 1, the first tab is solved, the second active and the
    // third has the plain divider colour. Labels with the same text share an index: for A, B, B
    // both last tabs are active at step 1.
    const int i = labelIndex(position);
    const int c = _controller->currentStep();
    if (i == c)
        return _theme.colors().stepperActiveDivider();
    return i < c ? _theme.colors().stepperSolvedDivider() : _theme.colors().divider();
}

QWidget *MivraStepper::makeHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(52);
    // The tabs only show progress; clicks on them do nothing.
    header->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(48, 0, 48, 0);
    row->setSpacing(0);
    for (int i = 0; i < _parts.labels.size(); ++i) {
        auto *label = new QLabel(header);
        label->setFont(_theme.fonts().regular().bodyMedium());
        label->setIndent(int(_theme.design().stepperLabelAlignments()));
        // Kept in label order, so an index here is also a position in _parts.labels. The text is
        // still empty until retranslate.
        _labelViews << label;
        // Each tab has the same stretch. The position is captured by value, as the function runs
        // long after the loop has ended.
        row->addWidget(new StepTab(
                           label, [this, i] { return underlineColor(i); }, header),
                       1);
    }
    return header;
}

QWidget *MivraStepper::makeFooter()
{
    auto *footer = new QWidget(this);
    footer->setFixedHeight(68);
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QFrame(footer);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(_theme.colors().divider().name(QColor::HexArgb)));
    column->addWidget(line);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(48, 0, 48, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    QFont buttonText = _theme.fonts().regular().titleSmall();
    buttonText.setWeight(QFont::Bold);
    // Either the info view or an empty stretch takes the free width and pushes the buttons to the
    // right.
    if (_parts.infoView)
        row->addWidget(_parts.infoView, 1);
    else
        row->addStretch(1);
    // The designated fields must keep the order in which Options declares them. Setting the icon
    // makes the button draw it in place of a label, which is why retranslate gives this button an
    // accessible name.
    _previous = new MivraOutlinedButton(_theme,
                                        {.minWidth = 36,
                                         .minHeight = 44,
                                         .icon = _parts.previousButtonIcon,
                                         .iconSize = 24,
                                         .textStyle = buttonText,
                                         .action = [this] { _controller->previous(); }},
                                        _parts.previousButtonController, footer);
    _previous->setObjectName(QStringLiteral("previousButton"));
    row->addWidget(_previous);
    row->addSpacing(24);
    // No label yet: retranslate sets it, and setLabel then has the layout measure the button
    // again.
    _next = new MivraPrimaryButton(_theme,
                                   {.minWidth = 135,
                                    .minHeight = 44,
                                    .textStyle = buttonText,
                                    .action = [this] { _controller->next(); }},
                                   _parts.nextButtonController, footer);
    _next->setObjectName(QStringLiteral("nextButton"));
    row->addWidget(_next);
    _cancel = new MivraOutlinedButton(_theme,
                                      {.minWidth = 135,
                                       .minHeight = 44,
                                       .textStyle = buttonText,
                                       .action = [this] { _controller->promptToCancel(); }},
                                      _parts.cancelButtonController, footer);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(_cancel);
    return footer;
}

void MivraStepper::retranslate()
{
    // _parts keeps the untranslated keys, so the texts can be translated afresh after each
    // language change.
    for (int i = 0; i < _labelViews.size(); ++i)
        _labelViews[i]->setText(_parts.translate(_parts.labels.at(i)));
    if (_previous)
        _previous->setAccessibleName(_parts.translate(_parts.previousButtonName));
    if (_next)
        _next->setLabel(_parts.translate(_parts.nextButtonLabel));
    if (_cancel)
        _cancel->setLabel(_parts.translate(_parts.cancelButtonLabel));
}

void MivraStepper::onChanged()
{
    // The step is held within the pages: with 3 pages, step 5 shows page 2. Without pages the
    // upper bound would be -1, hence the check.
    if (_pages->count() > 0)
        _pages->setCurrentIndex(qBound(0, _controller->currentStep(), _pages->count() - 1));
    // The button is reached through its controller, whose signal makes it follow. Previous is
    // hidden on the first and the last step, next only on the last.
    if (_parts.previousButtonController) {
        if (_controller->isFirstStep() || _controller->isLastStep())
            _parts.previousButtonController->hide();
        else
            _parts.previousButtonController->show();
    }
    if (_parts.nextButtonController) {
        if (_controller->isLastStep())
            _parts.nextButtonController->hide();
        else
            _parts.nextButtonController->show();
    }
    // A style sheet holds a fixed colour, so label colours are written again at each change,
    // unlike the underlines.
    for (int i = 0; i < _labelViews.size(); ++i)
        _labelViews[i]->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(labelColor(i).name(QColor::HexArgb)));
    // Also repaints the tabs inside the stepper, which then ask for their underline colours.
    update();
}

void MivraStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _theme.colors().appBg());
}
