#pragma once

#include <QAccessible>
#include <QString>

// Gives every widget of class T the interface that screen readers see it
// through. Installed once, by the first widget of the class; Qt asks for each
// class of a widget's hierarchy in turn, most derived first, so a subclass of
// T gets the interface too unless it has one of its own.
template <class T>
class AccessibleFactory
{
public:
    using Make = QAccessibleInterface *(*)(T *widget);

    static void install(Make make)
    {
        if (_make)
            return;
        _make = make;
        QAccessible::installFactory(&interfaceFor);
    }

private:
    static QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
    {
        if (className != QLatin1String(T::staticMetaObject.className()))
            return nullptr;
        return _make(static_cast<T *>(object));
    }

    static inline Make _make = nullptr;
};
