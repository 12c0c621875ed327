/*
 * Backs the service registry. add records each type once with its demangled name, lookup builds a
 * lazy entry at its first use and stops the process for an unknown type, and clear destroys
 * instances in reverse registration order. The registry itself is a function-local static that
 * tests swap for an empty one.
 */
#include "Services/service_registry.h"

#include <QtGlobal>

#include <cxxabi.h>

namespace {

std::unique_ptr<ServiceRegistry>& registryInstance() {
    static auto instance = std::make_unique<ServiceRegistry>();
    return instance;
}

QString demangled(const QString& mangled) {
    int status = 0;
    const QByteArray raw = mangled.toLatin1();
    // The demangler allocates with malloc; on any nonzero status the raw name is kept, and
    // free(nullptr) does nothing.
    char* name = abi::__cxa_demangle(raw.constData(), nullptr, nullptr, &status);
    const QString result = status == 0 && name ? QString::fromLatin1(name) : mangled;
    std::free(name);
    return result;
}

} // namespace

ServiceRegistry::~ServiceRegistry() {
    clear();
}

bool ServiceRegistry::add(std::type_index type, const QString& name, Entry entry) {
    if (m_entries.count(type) > 0) {
        qWarning("Service %s is already registered; the first registration stays", qPrintable(demangled(name)));
        return false;
    }
    m_entries.emplace(type, std::move(entry));
    // The order and names lists grow together with the map, so teardown and registrationOrder
    // follow registration order.
    m_order.push_back(type);
    m_names << demangled(name);
    return true;
}

void* ServiceRegistry::lookup(std::type_index type, const QString& name) {
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        qFatal("Service %s is not registered", qPrintable(demangled(name)));
    Entry& entry = it->second;
    if (!entry.instance)
        entry.instance = entry.factory();
    return entry.instance.get();
}

QStringList ServiceRegistry::registrationOrder() const {
    return m_names;
}

void ServiceRegistry::clear() {
    // Later services may hold references to earlier ones, so they go first.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        auto entry = m_entries.find(*it);
        if (entry != m_entries.end())
            entry->second.instance.reset();
    }
    m_entries.clear();
    m_order.clear();
    m_names.clear();
}

ServiceRegistry& serviceRegistry() {
    return *registryInstance();
}

void resetServiceRegistryForTests() {
    // Assigning destroys the old registry, whose destructor clears its services in reverse order.
    registryInstance() = std::make_unique<ServiceRegistry>();
}
