/*
 * Builds one instance of each platform plug-in and hands it to the registry under its interface
 * type, so that code elsewhere reaches it through plugin<Interface>() or PluginRegistry::get. Each
 * call passes a class name, which the registry keeps in registration order, and a unique_ptr whose
 * ownership moves into the registry. The registry refuses a second plug-in for an interface it
 * already holds, so repeating a call here keeps the first instance and only logs a warning. main
 * calls this once, after creating the window and before appMain, and clears the registry before
 * the window is destroyed.
 */
#include "generated_plugin_registrant.h"

#include "audio_player/qt_audio_player_plugin.h"
#include "audio_recorder/qt_audio_recorder_plugin.h"
#include "audio_session/pulse_audio_session.h"
#include "clipboard_bridge/qt_clipboard_bridge_plugin.h"
#include "device_auth/qt_device_auth_plugin.h"
#include "device_info/qt_device_info_plugin.h"
#include "file_picker/qt_file_picker_plugin.h"
#include "file_selector/qt_file_selector_plugin.h"
#include "local_database/qt_local_database_plugin.h"
#include "plugin_registry.h"
#include "printing/qt_printing_plugin.h"
#include "screen_info/qt_screen_info_plugin.h"
#include "standard_folders/qt_standard_folders_plugin.h"
#include "url_launcher/qt_url_launcher_plugin.h"
#include "web_view/qt_web_view_plugin.h"
#include "window_manager/qt_window_manager_plugin.h"

#include <QWidget>

// The template argument, not the concrete class, is the lookup key: plugin<DeviceInfoPlugin>()
// returns the QtDeviceInfoPlugin made below, cast back from the stored Plugin pointer.
void registerGeneratedPlugins(PluginRegistry& registry, QWidget* window) {
    // Alphabetical by the plug-ins' package names; nothing depends on this order but registration itself.
    registry.registerPlugin<AudioSessionPlugin>(QStringLiteral("PulseAudioSessionPlugin"),
                                                std::make_unique<PulseAudioSessionPlugin>());
    // Plug-ins that answer false from isAvailable(), like this one, are still registered, so
    // plugin<AudioPlayerPlugin>() finds them instead of failing fatally, and callers must test
    // availability themselves.
    registry.registerPlugin<AudioPlayerPlugin>(QStringLiteral("QtAudioPlayerPlugin"),
                                               std::make_unique<QtAudioPlayerPlugin>());
    registry.registerPlugin<DeviceInfoPlugin>(QStringLiteral("QtDeviceInfoPlugin"),
                                              std::make_unique<QtDeviceInfoPlugin>());
    registry.registerPlugin<FilePickerPlugin>(QStringLiteral("QtFilePickerPlugin"),
                                              std::make_unique<QtFilePickerPlugin>());
    registry.registerPlugin<FileSelectorPlugin>(QStringLiteral("QtFileSelectorPlugin"),
                                                std::make_unique<QtFileSelectorPlugin>());
    registry.registerPlugin<DeviceAuthPlugin>(QStringLiteral("QtDeviceAuthPlugin"),
                                              std::make_unique<QtDeviceAuthPlugin>());
    registry.registerPlugin<StandardFoldersPlugin>(QStringLiteral("QtStandardFoldersPlugin"),
                                                   std::make_unique<QtStandardFoldersPlugin>());
    registry.registerPlugin<PrintingPlugin>(QStringLiteral("QtPrintingPlugin"), std::make_unique<QtPrintingPlugin>());
    registry.registerPlugin<ClipboardBridgePlugin>(QStringLiteral("QtClipboardBridgePlugin"),
                                                   std::make_unique<QtClipboardBridgePlugin>());
    registry.registerPlugin<AudioRecorderPlugin>(QStringLiteral("QtAudioRecorderPlugin"),
                                                 std::make_unique<QtAudioRecorderPlugin>());
    registry.registerPlugin<ScreenInfoPlugin>(QStringLiteral("QtScreenInfoPlugin"),
                                              std::make_unique<QtScreenInfoPlugin>());
    registry.registerPlugin<LocalDatabasePlugin>(QStringLiteral("QtLocalDatabasePlugin"),
                                                 std::make_unique<QtLocalDatabasePlugin>());
    registry.registerPlugin<UrlLauncherPlugin>(QStringLiteral("QtUrlLauncherPlugin"),
                                               std::make_unique<QtUrlLauncherPlugin>());
    registry.registerPlugin<WebViewPlugin>(QStringLiteral("QtWebViewPlugin"), std::make_unique<QtWebViewPlugin>());
    // Only the window manager receives the window; the pointer stays valid because main clears the
    // registry before MainWindow leaves its scope.
    registry.registerPlugin<WindowManagerPlugin>(QStringLiteral("QtWindowManagerPlugin"),
                                                 std::make_unique<QtWindowManagerPlugin>(window));
}
