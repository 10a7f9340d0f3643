/*
 * Registers the runner's plug-ins, each under its own registrar name, and sets up the message
 * channels they answer on. registerPlugins() gets a registrar from the registry and passes it to
 * one helper per plug-in. A helper either installs a handler that checks the method name and
 * returns a MethodResult, or just creates the channel, whose calls then answer "not implemented".
 * The handlers capture nothing and reach application services through static functions when
 * called.
 */
#include "register_plugins.h"

#include "controllers/incoming_links.h"
#include "controllers/url_launcher.h"
#include "mivra_theme_plugin.h"
#include "providers/system_proxy_channel.h"

#include <QNetworkInformation>
#include <QNetworkProxyFactory>
#include <QUrl>

namespace {

// The links handed to this copy: the one it started with.
void registerDeepLinks(PluginRegistrar &registrar)
{
    // The link is read when the call arrives, not at registration.
    registrar.messenger().channel(QStringLiteral("deep_links")).setMethodCallHandler([](const MethodCall &call) {
        if (call.method == QLatin1String("getInitialLink"))
            return MethodResult::success(IncomingLinks::instance().initialLink());
        return MethodResult::notImplemented();
    });
}

// No self-update on this system: every call is not implemented.
void registerUpdater(PluginRegistrar &registrar)
{
    // Requesting the channel is enough to create it, so hasChannel() reports it even though no
    // handler is set.
    registrar.messenger().channel(QStringLiteral("self_updater"));
}

// Answers "check" with Qt's reachability as an integer, from 0 for unknown to 4 for online.
void registerConnectivity(PluginRegistrar &registrar)
{
    registrar.messenger().channel(QStringLiteral("connectivity")).setMethodCallHandler([](const MethodCall &call) {
        if (call.method != QLatin1String("check"))
            return MethodResult::notImplemented();
        const QNetworkInformation *information = QNetworkInformation::instance();
        // instance() is null until a backend has been loaded, so this case is reported as an
        // error, distinct from a successful "unknown" reply of 0.
        if (!information)
            return MethodResult::error(QStringLiteral("unavailable"), QStringLiteral("No connectivity backend."));
        return MethodResult::success(int(information->reachability()));
    });
}

void registerProxyReader(PluginRegistrar &registrar)
{
    registrar.messenger().channel(QStringLiteral("system_proxy")).setMethodCallHandler([](const MethodCall &call) {
        if (call.method != QLatin1String("getPlatformProxy"))
            return MethodResult::notImplemented();
        // Arguments are expected as a map with a "url" entry; if it is missing, the lookup runs
        // with an empty URL.
        const QUrl url(call.arguments.toMap().value(QStringLiteral("url")).toString());
        return MethodResult::success(SystemProxyChannel::proxiesAsJson(url));
    });
}

void registerScreenInfo(PluginRegistrar &registrar)
{
    // Created without a handler, so its calls answer "not implemented".
    registrar.messenger().channel(QStringLiteral("screen_information"));
}

void registerUrlLauncher(PluginRegistrar &registrar)
{
    registrar.messenger().channel(QStringLiteral("url_launcher")).setMethodCallHandler([](const MethodCall &call) {
        // Parsed before the method is known because both "canLaunch" and "launch" take the same
        // "url" argument.
        const QUrl url(call.arguments.toMap().value(QStringLiteral("url")).toString());
        if (call.method == QLatin1String("canLaunch"))
            return MethodResult::success(UrlLauncher::system()->canLaunch(url));
        // The outcome of launch() travels as the value of a success reply, so a caller must read
        // the value as well as the kind.
        if (call.method == QLatin1String("launch"))
            return MethodResult::success(UrlLauncher::system()->launch(url));
        return MethodResult::notImplemented();
    });
}

// Window management and the single-instance guard are driven by the
// application itself on this system; their channels exist for callers.
void registerWindowManager(PluginRegistrar &registrar)
{
    registrar.messenger().channel(QStringLiteral("window_manager"));
}

// Like the window manager's, this channel has no handler.
void registerSingleInstance(PluginRegistrar &registrar)
{
    registrar.messenger().channel(QStringLiteral("single_instance"));
}

} // namespace

// The names given here identify registrars and are separate from channel names: "DeepLinkReceiver"
// answers on "deep_links". Their order is what registered() reports.
void registerPlugins(PluginRegistry &registry)
{
    registerDeepLinks(registry.registrarFor(QStringLiteral("DeepLinkReceiver")));
    registerUpdater(registry.registrarFor(QStringLiteral("SelfUpdater")));
    registerConnectivity(registry.registrarFor(QStringLiteral("ConnectivityMonitor")));
    // This entry point has C linkage and takes a pointer; the registry holds each registrar by
    // unique_ptr, so the address stays fixed as more are added.
    MivraThemePluginCApiRegisterWithRegistrar(&registry.registrarFor(QStringLiteral("MivraThemePluginCApi")));
    registerProxyReader(registry.registrarFor(QStringLiteral("SystemProxyReader")));
    registerScreenInfo(registry.registrarFor(QStringLiteral("ScreenInformation")));
    registerUrlLauncher(registry.registrarFor(QStringLiteral("UrlLauncher")));
    registerWindowManager(registry.registrarFor(QStringLiteral("WindowManager")));
    registerSingleInstance(registry.registrarFor(QStringLiteral("SingleInstanceGuard")));
}
