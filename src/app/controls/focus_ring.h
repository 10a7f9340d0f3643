#pragma once

#include "themes/theme_controller.h"

#include <QObject>
#include <QPointer>

class FocusRingFrame;
class QWidget;

// Shows the brand's focus ring around the control that has the focus in one
// window, while the keyboard moves it (Tab, Shift+Tab, or a key whose action
// moved it); a press of the mouse hides it. Every focusable control gets the
// same ring, in one place.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    // Watches the window of `owner`, for as long as the owner lives.
    FocusRing(const ThemeController &theme, QWidget *owner);
    ~FocusRing() override;

    // The control the ring surrounds, if it is shown.
    QWidget *surrounded() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *control);
    void hide();
    bool inWindow(QObject *object) const;
    bool movesTheControl(QObject *watched) const;

    QWidget *_owner;
    QColor _colour;
    double _width;
    // The keyboard moved the focus last, anywhere in the program: a page built
    // again (the next step's, a new language's) shows the ring at once.
    inline static bool _keyboard = false;
    QPointer<QWidget> _control;
    QPointer<FocusRingFrame> _frame;
};
