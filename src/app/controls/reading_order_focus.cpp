#include "controls/reading_order_focus.h"

#include "controls/heading_label.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include <algorithm>

namespace {

const char *const entryProperty = "readingOrderEntry";

// The owner's child widgets held by the layout, in the order it shows them.
void laidOut(QLayout *layout, const QWidget *owner, QList<QWidget *> &out)
{
    QList<int> items;
    for (int i = 0; i < layout->count(); ++i)
        items << i;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        auto cell = [grid](int index) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            return std::pair(row, column);
        };
        std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return cell(a) < cell(b); });
    }
    for (int i : items) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            if (widget->parentWidget() == owner && !out.contains(widget))
                out << widget;
        } else if (QLayout *inner = item->layout()) {
            laidOut(inner, owner, out);
        }
    }
}

void collect(QWidget *widget, QList<QWidget *> &out)
{
    out << widget;
    QList<QWidget *> children;
    if (QLayout *layout = widget->layout())
        laidOut(layout, widget, children);
    // Children outside the layout (a scroll area's viewport, a pop-up) follow it.
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !children.contains(child))
            children << child;
    }
    for (QWidget *child : children)
        collect(child, out);
}

// Every widget below the root, the root first, in layout order.
QList<QWidget *> layoutOrder(QWidget *root)
{
    QList<QWidget *> order;
    collect(root, order);
    return order;
}

// Shown, or shown once its window is: a page is entered before it appears.
bool shown(const QWidget *widget)
{
    return widget->isVisibleTo(widget->window());
}

bool reachable(const QWidget *widget)
{
    return shown(widget) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

bool isTabKey(const QKeyEvent *key, bool &forward)
{
    const auto others = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (others)
        return false;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
        forward = false;
        return true;
    }
    forward = true;
    return key->key() == Qt::Key_Tab;
}

// A label given the focus (a heading, a message) would lay its text out as a
// document from then on, a few pixels higher, and push the page down: it is
// spared the focus event. Its focus, and what a screen reader hears, stay.
class SteadyLabel : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::FocusIn; }
};

void keepLayout(QWidget *widget)
{
    static SteadyLabel steady;
    auto *label = qobject_cast<QLabel *>(widget);
    if (label && !(label->textInteractionFlags() & (Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByKeyboard)))
        label->installEventFilter(&steady);
}

} // namespace

void ReadingOrderFocus::focus(QWidget *widget, Qt::FocusReason reason)
{
    keepLayout(widget);
    widget->setFocus(reason);
    showWhole(widget);
}

ReadingOrderFocus::ReadingOrderFocus(QWidget *window) : QObject(window), _window(window)
{
    // Key presses go to the focused widget: the application sees them first.
    QCoreApplication::instance()->installEventFilter(this);
}

ReadingOrderFocus::~ReadingOrderFocus()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void ReadingOrderFocus::enter(QWidget *area)
{
    const QList<QWidget *> order = layoutOrder(area);
    for (QWidget *widget : order.mid(1)) {
        if (!shown(widget))
            continue;
        if (widget->property(entryProperty).toBool()) {
            enter(widget);
            return;
        }
        if (qobject_cast<HeadingLabel *>(widget)) {
            focus(widget, Qt::OtherFocusReason);
            return;
        }
    }
    const auto control = std::find_if(order.begin() + 1, order.end(), reachable);
    QWidget *first = control != order.end() ? *control : area;
    focus(first, Qt::OtherFocusReason);
}

void ReadingOrderFocus::markEntry(QWidget *region)
{
    region->setProperty(entryProperty, true);
}

void ReadingOrderFocus::announce(QWidget *message)
{
    if (!message->isVisible())
        return;
    focus(message, Qt::OtherFocusReason);
}

void ReadingOrderFocus::showWhole(QWidget *control)
{
    // The focus ring lies on the control's edge: a few pixels around it stay in view too.
    constexpr int room = 6;
    for (QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            area->ensureWidgetVisible(control, room, room);
}

bool ReadingOrderFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the program passes here: the type is asked first.
    if (event->type() != QEvent::KeyPress || !_window)
        return false;
    bool forward = true;
    if (!isTabKey(static_cast<QKeyEvent *>(event), forward))
        return false;
    auto *focus = qobject_cast<QWidget *>(watched);
    if (!focus || focus != QApplication::focusWidget() || focus->window() != _window)
        return false;
    return move(focus, forward);
}

bool ReadingOrderFocus::move(QWidget *from, bool forward)
{
    const QList<QWidget *> order = layoutOrder(_window);
    const qsizetype count = order.size();
    const qsizetype at = order.indexOf(from);
    if (count == 0 || at < 0)
        return false;
    for (qsizetype step = 1; step < count; ++step) {
        QWidget *next = order.at(((forward ? at + step : at - step) % count + count) % count);
        if (reachable(next)) {
            focus(next, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true; // nothing else to reach: the focus stays
}
