#pragma once

#include <QAbstractButton>

#include <functional>

// A focusable button around a child view of the app bar (an icon or the
// language code). Its accessible name is set by the bar; screen readers hear
// its tooltip only where it says more than the name.
class AppBarActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    AppBarActionButton(QWidget *child, std::function<void()> onTap, int leadingInset = 0, bool visible = true,
                       bool ignoreClicks = false, QWidget *parent = nullptr);

    void setIgnoreClicks(bool ignore) { _ignoreClicks = ignore; }
    bool ignoresClicks() const { return _ignoreClicks; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> _onTap;
    bool _ignoreClicks;
};
