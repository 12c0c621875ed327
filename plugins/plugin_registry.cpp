/*
 * Keeps each plug-in once: ownership in a list, a raw pointer keyed by its interface, and its name
 * in registration order.
 */
#include "plugin_registry.h"

#include <QtGlobal>

bool PluginRegistry::add(std::type_index type, const QString& className, std::unique_ptr<Plugin> plugin) {
    if (m_plugins.count(type) > 0) {
        qWarning("Plug-in %s is already registered", qPrintable(className));
        return false;
    }
    // The raw pointer is taken before the unique_ptr moves into m_owned, after which plugin is
    // empty.
    m_plugins.emplace(type, plugin.get());
    m_owned.push_back(std::move(plugin));
    m_names << className;
    return true;
}

void PluginRegistry::clear() {
    m_plugins.clear();
    // Popping from the back destroys the plug-ins in reverse registration order.
    while (!m_owned.empty())
        m_owned.pop_back();
    m_names.clear();
}

PluginRegistry& pluginRegistry() {
    static PluginRegistry registry;
    return registry;
}
