/*
 * Registers plugins with a registry and checks what its messenger answers on their channels. The
 * first test registers one plugin by hand and sends it ready-made calls, unknown method names and
 * raw bytes. The second lets registerPlugins fill the registry, then checks the count, the order
 * and two channels.
 */
#include "mivra_theme_plugin.h"
#include "plugin_registry.h"
#include "register_plugins.h"

#include <QJsonDocument>
#include <QtTest>

class TestPlugins : public QObject
{
    Q_OBJECT

private slots:
    void themePlugin()
    {
        PluginRegistry registry;
        MivraThemePluginCApiRegisterWithRegistrar(&registry.registrarFor("MivraThemePluginCApi"));
        const MethodResult version = registry.messenger().send("mivra_theme", {"getPlatformVersion", {}});
        QCOMPARE(version.kind, MethodResult::Kind::success);
        QVERIFY(version.value.toString().startsWith("Linux "));
        // The prefix "Linux " is six characters long, so this asks for at least one character of
        // version after it.
        QVERIFY(version.value.toString().size() > 6);
        for (const QString method : {"", "getPlatformName", "GETPLATFORMVERSION"})
            QCOMPARE(registry.messenger().send("mivra_theme", {method, {}}).kind, MethodResult::Kind::notImplemented);

        const QByteArray reply = registry.messenger().sendMessage("mivra_theme", R"({"method":"getPlatformVersion"})");
        QCOMPARE(QJsonDocument::fromJson(reply)["result"].toString(), QStringLiteral("success"));
        // Bytes that do not parse as a call get an empty reply, not one with an error in it.
        QVERIFY(registry.messenger().sendMessage("mivra_theme", "not a call").isEmpty());
    }

    void runnerRegistersInOrder()
    {
        PluginRegistry registry;
        registerPlugins(registry);
        QCOMPARE(registry.registered().size(), 9);
        // Positions count from 0, so this is the fourth of nine; a plugin registered ahead of it
        // shifts both numbers.
        QCOMPARE(registry.registered().at(3), QStringLiteral("MivraThemePluginCApi"));
        QCOMPARE(registry.messenger().send("mivra_theme", {"getPlatformVersion", {}}).kind,
                 MethodResult::Kind::success);
        const MethodResult proxies = registry.messenger().send("system_proxy",
                                                               {"getPlatformProxy",
                                                                QVariantMap{{"url", "https://example.org/"}}});
        QCOMPARE(proxies.kind, MethodResult::Kind::success);
        QVERIFY(QJsonDocument::fromJson(proxies.value.toString().toUtf8()).isArray());
    }
};

QTEST_MAIN(TestPlugins)
#include "test_plugins.moc"
