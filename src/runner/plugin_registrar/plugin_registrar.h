#pragma once

#include "messenger.h"

#include <QString>

#include <memory>
#include <vector>

// What a plug-in is registered with: its name, the messenger for its
// channels, and a place that keeps the plug-in alive as long as the engine.
class PluginRegistrar
{
public:
    PluginRegistrar(QString name, Messenger &messenger) : _name(std::move(name)), _messenger(messenger) {}

    const QString &name() const { return _name; }
    Messenger &messenger() { return _messenger; }
    void addPlugin(std::shared_ptr<void> plugin) { _plugins.push_back(std::move(plugin)); }

private:
    QString _name;
    Messenger &_messenger;
    std::vector<std::shared_ptr<void>> _plugins;
};
