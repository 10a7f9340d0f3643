/*
 * Gives a progress bar a spoken value for three states: waiting, busy and a percentage.
 * AccessibleStageBar stores nothing itself and asks its StageProgressBar at each query, with
 * valueText() choosing the words. setWaiting() changes neither value nor range, only the flag, and
 * then tells assistive tools.
 */
#include "controls/stage_progress_bar.h"

#include "components/accessible_factory.h"
#include "utils/translations.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {

class AccessibleStageBar : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleStageBar(StageProgressBar *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base at its own address, so the cast has to come before
        // the pointer turns into void *.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (bar()->maximum() == bar()->minimum())
            state.busy = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return bar()->valueText();
        return QAccessibleWidget::text(t);
    }

    // A waiting bar may be drawn full, so its minimum is reported: one of 0 to 100 standing at 100
    // reads as 0.
    QVariant currentValue() const override { return bar()->isWaiting() ? bar()->minimum() : bar()->value(); }
    // Progress is read-only, so a value set by an assistive tool is ignored.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    StageProgressBar *bar() const { return static_cast<StageProgressBar *>(widget()); }
};

} // namespace

StageProgressBar::StageProgressBar(QWidget *parent) : QProgressBar(parent)
{
    AccessibleFactory<StageProgressBar>::install(
        [](StageProgressBar *bar) -> QAccessibleInterface * { return new AccessibleStageBar(bar); });
    setTextVisible(false);
}

void StageProgressBar::setWaiting(bool waiting)
{
    if (waiting == _waiting)
        return;
    // Stored before the event goes out, since a listener may ask for the value at once.
    _waiting = waiting;
    QAccessibleValueChangeEvent event(this, waiting ? minimum() : value());
    QAccessible::updateAccessibility(&event);
}

QString StageProgressBar::valueText() const
{
    if (_waiting)
        return translate(QStringLiteral("accessibilityNotStarted"));
    if (maximum() == minimum())
        return {};
    // A reset bar holds a value below its minimum, which qMax counts as nothing done. With a range
    // of 0 to 200, 50 gives 25 percent and -1 gives 0.
    const double done = double(qMax(value(), minimum()) - minimum()) / double(maximum() - minimum());
    return Translations::instance().percent(done * 100.0);
}
