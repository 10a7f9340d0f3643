#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

// Tells its owner about every primary-button press in the owner's window,
// in the window's logical coordinates.
class OutsidePressFilter : public QObject
{
    Q_OBJECT

public:
    OutsidePressFilter(QWidget *owner, std::function<void(QPointF windowPosition)> onPress);
    ~OutsidePressFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _owner;
    std::function<void(QPointF)> _onPress;
    quint64 _lastTimestamp = 0;
    QPointF _lastPosition{-1, -1};
};
