#pragma once

class PluginRegistry;
class QWidget;

// Registers the platform plug-ins in their fixed order; `window` is the window the window manager drives.
void registerGeneratedPlugins(PluginRegistry& registry, QWidget* window);
