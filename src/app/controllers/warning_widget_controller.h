#pragma once

#include <QObject>

// The one-line warning a card or panel shows: its translation key and whether it is shown.
class WarningWidgetController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QString &messageId() const { return _messageId; }
    bool isVisible() const { return _visible; }

    void setMessageId(const QString &messageId)
    {
        _messageId = messageId;
        emit changed();
    }
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

signals:
    void changed();

private:
    void setVisible(bool visible)
    {
        _visible = visible;
        emit changed();
    }

    QString _messageId;
    bool _visible = false;
};
