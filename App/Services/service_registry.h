#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Process-wide registry of the long-lived services, keyed by type. Entries are registered once, in a
// fixed order, and never replaced; a lazy entry is built at its first lookup.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // Returns false (and keeps the first) when T is already registered.
    template <class T> bool registerSingleton(std::unique_ptr<T> instance) {
        return add(typeid(T), typeName<T>(), Entry{std::shared_ptr<void>(std::move(instance)), {}});
    }

    template <class T> bool registerLazySingleton(std::function<std::unique_ptr<T>()> factory) {
        return add(typeid(T), typeName<T>(),
                   Entry{nullptr, [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); }});
    }

    template <class T> T& get() { return *static_cast<T*>(lookup(typeid(T), typeName<T>())); }

    template <class T> bool isRegistered() const { return m_entries.count(typeid(T)) > 0; }

    // True once the instance exists: always for eager entries, after the first lookup for lazy ones.
    template <class T> bool isConstructed() const {
        const auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.instance != nullptr;
    }

    // Registered type names, in registration order.
    QStringList registrationOrder() const;

    // Destroys every entry, last registered first.
    void clear();

private:
    struct Entry {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };

    template <class T> static QString typeName() { return QString::fromLatin1(typeid(T).name()); }

    bool add(std::type_index type, const QString& name, Entry entry);
    void* lookup(std::type_index type, const QString& name);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_order;
    QStringList m_names;
};

ServiceRegistry& serviceRegistry();

// Replaces the process registry with an empty one; tests only.
void resetServiceRegistryForTests();

template <class T> T& getIt() {
    return serviceRegistry().get<T>();
}
