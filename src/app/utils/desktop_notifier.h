#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Shows a short message in the desktop's notification area; choosing one of
// this program's messages is reported as activated(). Where the desktop shows
// none, nothing fails: one log line.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    // desktopEntry: the program's desktop entry (without ".desktop"), whose
    // icon the message shows; busAddress: the D-Bus session bus to use
    // (Linux); empty: the user's.
    explicit DesktopNotifier(QString desktopEntry, QString busAddress = {}, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    void notify(const QString &title, const QString &body);

signals:
    // The user chose one of the messages.
    void activated();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
