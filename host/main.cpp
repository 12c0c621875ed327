#include "generated_plugin_registrant.h"
#include "main_window.h"

#include "Services/service_registry.h"
#include "main.h"
#include "plugin_registry.h"

#include <QApplication>

#ifdef Q_OS_MACOS
#include "macos/app_delegate.h"
#endif

int main(int argc, char** argv) {
    // Must precede the application object: Qt Multimedia picks its backend when it first loads.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Notewise"));
    QApplication::setApplicationName(QStringLiteral("Notewise"));
#ifdef Q_OS_MACOS
    installAppDelegateAnswers();
#endif

    int exitCode = 0;
    {
        MainWindow window;
        registerGeneratedPlugins(pluginRegistry(), &window);
        auto startup = appMain(window.applicationView());
        Q_UNUSED(startup);
        exitCode = QApplication::exec();
        // Services and plug-ins go before the window and the application object they refer to.
        serviceRegistry().clear();
        pluginRegistry().clear();
    }
    return exitCode;
}
