#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of the program's own exceptions: a message and, where the thrower
// captured one, the stack trace of the throw site.
class AppException : public std::exception
{
public:
    explicit AppException(QString message, QString stackTrace = {});

    const char *what() const noexcept override { return _what.constData(); }
    const QString &message() const { return _message; }
    const QString &stackTrace() const { return _stackTrace; }

private:
    QString _message;
    QString _stackTrace;
    QByteArray _what;
};
