#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

// One running copy per user and brand: a later start hands its arguments to
// the running copy over a local socket and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static inline const QString namePrefix = QStringLiteral("mivra-single-instance-");

    explicit SingleInstance(QString name, QObject *parent = nullptr);

    const QString &name() const { return _name; }
    // Hands the arguments to a running copy: true when one took them.
    bool handOver(const QStringList &arguments, int timeoutMs = 2000);
    // Becomes the running copy and listens for later starts.
    bool listen();

signals:
    void argumentsReceived(const QStringList &arguments);

private:
    QString _name;
    QLocalServer _server;
};
