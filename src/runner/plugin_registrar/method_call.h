#pragma once

#include <QString>
#include <QVariant>

// A call on a method channel: a method name and its arguments.
struct MethodCall
{
    QString method;
    QVariant arguments;
};
