/*
 * Looks for layout faults in a live widget tree and returns them as lines of text; an empty list
 * means none were found. One check compares texts with the room of their own label or button, one
 * compares widgets with the window and the scroll areas around them, and one compares labels and
 * buttons pairwise for overlap. All measure the current geometry and pass over hidden widgets, so
 * the window has to be shown and laid out first.
 */
#include "fit_report.h"

#include "controls/elided_label.h"
#include "controls/mivra_dialog_popup.h"
#include "controls/mivra_positioned_window.h"
#include "screen_driver.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

// A short name for a widget in the report: its text where it has one.
QString describe(QWidget *widget)
{
    QString text;
    if (auto *label = qobject_cast<QLabel *>(widget))
        text = ScreenDriver::shownText(label);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        text = button->text().isEmpty() ? button->accessibleName() : button->text();
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return text.trimmed().isEmpty() ? name : QStringLiteral("\"%1\" (%2)").arg(text.left(40), name);
}

// The horizontal span a widget may draw in: the window, narrowed by the
// viewport of every scroll area it sits in.
std::pair<int, int> allowedSpan(QWidget *widget, QWidget *window)
{
    int left = 0;
    int right = window->width();
    // Nested areas narrow the span further, each by intersection. Only widgets inside the viewport
    // are limited by it, not an area's own scroll bars. A viewport 300 wide at x = 20 in a window
    // 400 wide gives {20, 320}, the right end being exclusive.
    for (QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up); area && area->viewport()->isAncestorOf(widget)) {
            const QPoint origin = area->viewport()->mapTo(window, QPoint(0, 0));
            left = std::max(left, origin.x());
            right = std::min(right, origin.x() + area->viewport()->width());
        }
    return {left, right};
}

// Where a widget draws, as far as it is visible: a label only across its
// text (a wide label with a short text leaves the rest free), a button whole.
QRegion inked(QWidget *widget)
{
    QRect area = widget->rect();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QRect inner = label->contentsRect();
        const int advance = label->fontMetrics().horizontalAdvance(ScreenDriver::shownText(label));
        const int width = std::min(inner.width(), advance);
        // Turns leading and trailing alignment into real left or right for the layout direction.
        // With a text 30 wide in a rectangle 100 wide from 0, the ink starts at 70 when
        // right-aligned, at 35 when centred and at 0 otherwise.
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        int left = inner.left();
        if (align & Qt::AlignRight)
            left = inner.right() + 1 - width;
        else if (align & Qt::AlignHCenter)
            left = inner.left() + (inner.width() - width) / 2;
        area = QRect(left, inner.top(), width, inner.height());
    }
    // The result is in the widget's own coordinates, so callers must translate it before comparing
    // two widgets.
    return widget->visibleRegion().intersected(area);
}

} // namespace

QStringList FitReport::overflowing(QWidget *root)
{
    QStringList found;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        if (qobject_cast<ElidedLabel *>(widget))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = ScreenDriver::shownText(label);
            if (text.trimmed().isEmpty() || !label->pixmap().isNull())
                continue;
            const int width = label->contentsRect().width();
            // One pixel of slack absorbs rounding: in a width of 100 a text of 101 passes and one
            // of 102 is reported. A wrapping label is judged by the height it needs at its present
            // width instead.
            const bool tooWide = !label->wordWrap() && label->fontMetrics().horizontalAdvance(text) > width + 1;
            const bool tooHigh = label->wordWrap() && label->heightForWidth(label->width()) > label->height() + 1;
            if (tooWide || tooHigh)
                found << QStringLiteral("label \"%1\" (%2)").arg(text.left(40), label->objectName());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width() + 1)
                found << QStringLiteral("button \"%1\" (%2)").arg(button->text().left(40), button->objectName());
        }
    }
    return found;
}

QStringList FitReport::pastTheWindow(QWidget *window)
{
    QStringList found;
    // A window that could not shrink to its screen hides what lies past it.
    if (const QScreen *screen = window->screen()) {
        const QSize room = screen->availableGeometry().size();
        if (window->width() > room.width() || window->height() > room.height())
            found << QStringLiteral("the window (%1 x %2) on a screen of %3 x %4")
                         .arg(window->width())
                         .arg(window->height())
                         .arg(room.width())
                         .arg(room.height());
    }
    QSet<QWidget *> reported;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A child that is a window of its own is not confined to this one.
        if (!widget->isVisible() || widget->width() <= 0 || widget->isWindow())
            continue;
        if (qobject_cast<QScrollBar *>(widget))
            continue;
        // A reported ancestor already accounts for what it carries along, so only the outermost
        // widget is named. This relies on findChildren listing parents before their children.
        bool inside = false;
        for (QWidget *up = widget->parentWidget(); up && !inside; up = up->parentWidget())
            inside = reported.contains(up);
        if (inside)
            continue;
        const QPoint origin = widget->mapTo(window, QPoint(0, 0));
        const auto [left, right] = allowedSpan(widget, window);
        // With a span of {0, 400}, a widget at 0 may be 401 wide; 402 is reported.
        if (origin.x() < left - 1 || origin.x() + widget->width() > right + 1) {
            reported.insert(widget);
            found << describe(widget);
        }
    }
    return found;
}

QStringList FitReport::overlapping(QWidget *window)
{
    // The nearest enclosing popup or positioned window, or null for the page itself. Texts in
    // different layers may cover each other without being reported.
    const auto layer = [](QWidget *widget) -> QWidget * {
        for (QWidget *up = widget; up; up = up->parentWidget())
            if (qobject_cast<MivraDialogPopup *>(up) || qobject_cast<MivraPositionedWindow *>(up))
                return up;
        return nullptr;
    };
    QList<QWidget *> texts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        if ((label && !ScreenDriver::shownText(label).trimmed().isEmpty()) || qobject_cast<QAbstractButton *>(widget))
            texts << widget;
    }
    QStringList found;
    // Starting at i + 1 visits each pair once and never compares a widget with itself.
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            QWidget *a = texts[i];
            QWidget *b = texts[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || layer(a) != layer(b))
                continue;
            // Both regions are moved into window coordinates, since the two widgets may have
            // different parents.
            const QRegion shownA = inked(a).translated(a->mapTo(window, QPoint(0, 0)));
            const QRegion shownB = inked(b).translated(b->mapTo(window, QPoint(0, 0)));
            if (!shownA.intersected(shownB).isEmpty())
                found << describe(a) + QStringLiteral(" and ") + describe(b);
        }
    return found;
}
