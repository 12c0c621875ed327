#pragma once

#include "plugin.h"

#include <QStringList>

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Where the host registers the platform plug-ins, keyed by their interface, in a fixed order.
class PluginRegistry {
public:
    // Registers `plugin` as the implementation of `Interface`; a second one for the same interface is
    // refused and the first stays.
    template <class Interface> bool registerPlugin(const QString& className, std::unique_ptr<Interface> plugin) {
        static_assert(std::is_base_of_v<Plugin, Interface>);
        return add(typeid(Interface), className, std::unique_ptr<Plugin>(std::move(plugin)));
    }

    // The registered implementation, or nullptr.
    template <class Interface> Interface* get() const {
        const auto it = m_plugins.find(typeid(Interface));
        return it == m_plugins.end() ? nullptr : static_cast<Interface*>(it->second);
    }

    // Class names in registration order.
    QStringList registrationOrder() const { return m_names; }
    void clear();

private:
    bool add(std::type_index type, const QString& className, std::unique_ptr<Plugin> plugin);

    std::vector<std::unique_ptr<Plugin>> m_owned;
    std::unordered_map<std::type_index, Plugin*> m_plugins;
    QStringList m_names;
};

PluginRegistry& pluginRegistry();

// The plug-in for `Interface`; fatal when the host registered none.
template <class Interface> Interface& plugin() {
    Interface* p = pluginRegistry().get<Interface>();
    if (!p)
        qFatal("No plug-in registered for %s", typeid(Interface).name());
    return *p;
}
