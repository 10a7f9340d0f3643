#pragma once

#include "plugin_registry.h"

class WindowManager;

// Registers the runner's plug-ins, in their fixed order.
void registerPlugins(PluginRegistry &registry);
