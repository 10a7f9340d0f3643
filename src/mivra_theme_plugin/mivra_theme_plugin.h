#pragma once

#include "plugin_registrar.h"

#include <QString>

// The theme package's platform side: answers "getPlatformVersion" on the
// channel "mivra_theme".
class MivraThemePlugin
{
public:
    static inline const QString channelName = QStringLiteral("mivra_theme");

    MethodResult handleMethodCall(const MethodCall &call) const;
};

// A short text naming the running system ("Linux 6.1.0-…", "Windows 10+").
QString platformVersion();

#ifdef _WIN32
#define MIVRA_THEME_PLUGIN_EXPORT __declspec(dllexport)
#else
#define MIVRA_THEME_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" MIVRA_THEME_PLUGIN_EXPORT void MivraThemePluginCApiRegisterWithRegistrar(PluginRegistrar *registrar);
