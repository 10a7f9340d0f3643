/*
 * Starts the process, hosts the application with its window and plug-ins, and returns the exit
 * code.
 */
#include "env/env.h"
#include "main/app_main.h"
#include "main/main_window.h"
#include "register_plugins.h"
#include "runner_platform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    prepareProcess();
    int code = 0;
    {
        // The inner scope destroys plug-ins, window and application, in that order, before
        // finishProcess(), which on Windows shuts down COM.
        QApplication application(argc, argv);
        prepareApplication();
        MainWindow window(Env::brand() + QStringLiteral(" Download Manager"));
        PluginRegistry plugins;
        registerPlugins(plugins);
        // mid(1) drops the program name.
        code = runApp(application, window, QApplication::arguments().mid(1));
    }
    finishProcess();
    return code;
}
