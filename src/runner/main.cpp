#include "env/env.h"
#include "main/app_main.h"
#include "main/main_window.h"
#include "register_plugins.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication();
    MainWindow window(Env::brand() + QStringLiteral(" Download Manager"));
    PluginRegistry plugins;
    registerPlugins(plugins);
    return runApp(application, window, QApplication::arguments().mid(1));
}
