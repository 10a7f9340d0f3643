#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

#include <functional>

// Drives real widgets the way a user does: find by object name, click, type,
// wait until something shows.
namespace ScreenDriver {

template <class T = QWidget>
T *find(const QWidget *root, const QString &objectName)
{
    if (root->objectName() == objectName)
        if (auto *self = qobject_cast<T *>(const_cast<QWidget *>(root)))
            return self;
    return root->findChild<T *>(objectName);
}

// A widget that is shown now (not one of the hidden copies a page may hold).
template <class T = QWidget>
T *findVisible(const QWidget *root, const QString &objectName)
{
    for (T *widget : root->findChildren<T *>(objectName))
        if (widget->isVisible())
            return widget;
    return nullptr;
}

// Spins the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// A primary-button click in the middle of the widget, as the user makes it.
inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A press at a point of the window, in window coordinates.
inline void pressAt(QWidget *window, QPoint position)
{
    QWidget *target = window->childAt(position);
    if (!target)
        target = window;
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(window, position));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFrom(window, position));
}

inline void type(QWidget *widget, const QString &text)
{
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

inline void key(QWidget *widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

// What a label shows, without its mark-up: an automatic format is rich text
// only where Qt takes the text for it.
inline QString shownText(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText
                   || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// Every visible control that takes the keyboard focus, with what a screen
// reader would say is wrong with it ("" when its role and name are fine).
inline QList<QPair<QWidget *, QString>> accessibilityProblems(QWidget *root)
{
    QList<QPair<QWidget *, QString>> problems;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face) {
            problems.append({widget, QStringLiteral("no accessible interface")});
            continue;
        }
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            problems.append({widget, QStringLiteral("no name")});
        if (face->role() == QAccessible::Client || face->role() == QAccessible::NoRole)
            problems.append({widget, QStringLiteral("no role")});
    }
    return problems;
}

// The widgets the Tab key reaches from the window's first focus, in order.
inline QList<QWidget *> tabOrder(QWidget *window, int most = 200)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::qWait(20);
    QList<QWidget *> reached;
    for (int i = 0; i < most; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (!focus || reached.contains(focus))
            break;
        reached.append(focus);
    }
    return reached;
}

// Presses Tab (Shift+Tab backwards) in the window until the widget named has
// the focus, at most 80 times; the names of the widgets passed on the way.
inline QStringList tabTo(QWidget *window, const QString &objectName, bool forward = true)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QStringList path;
    for (int i = 0; i < 80; ++i) {
        QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget *focus = QApplication::focusWidget();
        path << (focus ? focus->objectName() : QStringLiteral("(none)"));
        if (focus && focus->objectName() == objectName)
            break;
    }
    return path;
}

} // namespace ScreenDriver
