#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Enter and Return press the focused button of one window, as Space does:
// every button, card and icon of the program, in one place.
class EnterKeyActivation : public QObject
{
    Q_OBJECT

public:
    explicit EnterKeyActivation(QWidget *window);
    ~EnterKeyActivation() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _window;
};
