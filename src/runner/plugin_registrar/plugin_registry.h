/*
 * Hands out one registrar per plug-in name, all sharing a single messenger, and records the order
 * in which names first appeared.
 */
#pragma once

#include "plugin_registrar.h"

#include <QStringList>

#include <map>

// The engine side: one messenger, one registrar per plug-in name, in
// registration order.
class PluginRegistry
{
public:
    // Asking again for a name returns the existing registrar and leaves the order unchanged.
    PluginRegistrar &registrarFor(const QString &name)
    {
        auto found = _registrars.find(name);
        if (found == _registrars.end()) {
            found = _registrars.emplace(name, std::make_unique<PluginRegistrar>(name, _messenger)).first;
            _order << name;
        }
        return *found->second;
    }
    const QStringList &registered() const { return _order; }
    Messenger &messenger() { return _messenger; }

private:
    // Declared before the registrars, which keep a reference to it, so it is destroyed after them.
    Messenger _messenger;
    std::map<QString, std::unique_ptr<PluginRegistrar>> _registrars;
    // Kept apart because the map sorts by name.
    QStringList _order;
};
