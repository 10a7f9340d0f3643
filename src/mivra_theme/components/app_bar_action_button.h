#pragma once

#include <QWidget>

#include <functional>

// A click region around a child view of the app bar.
class AppBarActionButton : public QWidget
{
    Q_OBJECT

public:
    AppBarActionButton(QWidget *child, std::function<void()> onTap, int leadingInset = 0, bool visible = true,
                       bool ignoreClicks = false, QWidget *parent = nullptr);

    void setIgnoreClicks(bool ignore) { _ignoreClicks = ignore; }
    bool ignoresClicks() const { return _ignoreClicks; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> _onTap;
    bool _ignoreClicks;
};
