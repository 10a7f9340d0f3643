#pragma once

#include <QObject>
#include <QString>

// The one source of links handed to the program from outside: the link it was
// started with and every link a later start passed on.
class IncomingLinks : public QObject
{
    Q_OBJECT

public:
    static IncomingLinks &instance();

    using QObject::QObject;

    const QString &initialLink() const { return _initialLink; }
    void setInitialLink(QString link) { _initialLink = std::move(link); }

    // Delivers a link to the current listeners.
    void feed(const QString &link) { emit linkReceived(link); }

signals:
    void linkReceived(const QString &link);

private:
    QString _initialLink;
};
