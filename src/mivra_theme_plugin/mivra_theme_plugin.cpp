/*
 * Connects the theme plug-in to its message channel and answers the one method it knows; other
 * names get "not implemented".
 */
#include "mivra_theme_plugin.h"

#include <memory>

MethodResult MivraThemePlugin::handleMethodCall(const MethodCall &call) const
{
    if (call.method == QLatin1String("getPlatformVersion"))
        return MethodResult::success(platformVersion());
    return MethodResult::notImplemented();
}

void MivraThemePluginCApiRegisterWithRegistrar(PluginRegistrar *registrar)
{
    // Shared by the handler, which captures a copy, and the registrar, so the plug-in lives as
    // long as either holds it.
    auto plugin = std::make_shared<MivraThemePlugin>();
    registrar->messenger()
        .channel(MivraThemePlugin::channelName)
        .setMethodCallHandler([plugin](const MethodCall &call) { return plugin->handleMethodCall(call); });
    registrar->addPlugin(plugin);
}
