/*
 * Maps a type to one entry that holds a factory, a finished object or both. The register methods
 * differ only in how they fill the entry, and add() then decides whether it is stored. get()
 * answers the stored object if there is one and otherwise runs the factory, which may call back
 * into the registry for its own dependencies. Factories that depend on each other in a circle
 * would therefore recurse without end.
 */
#pragma once

#include "exceptions/registry_exception.h"
#include "utils/stack_trace.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

// Service locator keyed by type. A factory registration builds a new object
// on every lookup (owned by the caller); a singleton registration answers the
// same object every time. A registration that names environments is made only
// when the registry's environment is among them.
class ServiceRegistry
{
public:
    template <class T>
    using Factory = std::function<std::shared_ptr<T>(ServiceRegistry &)>;

    explicit ServiceRegistry(QString environment);

    // The program's registry, for the environment it was built for.
    static ServiceRegistry &instance();

    const QString &environment() const { return _environment; }

    template <class T>
    bool registerFactory(Factory<T> factory, const QStringList &environments = {})
    {
        // The object is stored as void and cast back in get(). That is sound because the entry is
        // filed under the same T it was converted from.
        return add<T>(environments, Entry{[factory = std::move(factory)](ServiceRegistry &r) -> std::shared_ptr<void> {
                                              return factory(r);
                                          },
                                          {},
                                          false});
    }

    // The instance must not be null: get() reads an empty pointer as not built yet and would call
    // the empty factory.
    template <class T>
    bool registerSingleton(std::shared_ptr<T> instance, const QStringList &environments = {})
    {
        return add<T>(environments, Entry{{}, std::static_pointer_cast<void>(std::move(instance)), true});
    }

    // A singleton built by the factory on its first lookup.
    template <class T>
    bool registerLazySingleton(Factory<T> factory, const QStringList &environments = {})
    {
        return add<T>(environments, Entry{[factory = std::move(factory)](ServiceRegistry &r) -> std::shared_ptr<void> {
                                              return factory(r);
                                          },
                                          {},
                                          true});
    }

    template <class T>
    std::shared_ptr<T> get()
    {
        const auto it = _entries.find(typeid(T));
        if (it == _entries.end())
            throw RegistryException(
                QStringLiteral("%1 is not registered in environment \"%2\".").arg(typeName<T>(), _environment));
        // The reference stays valid if the factory registers further types, since the map does not
        // move its elements. The factory must not unregister its own type.
        Entry &entry = it->second;
        if (entry.singleton)
            return std::static_pointer_cast<T>(entry.singleton);
        auto made = entry.factory(*this);
        // A lazy singleton whose factory returned null stays unbuilt, so the next lookup runs the
        // factory again.
        if (entry.isSingleton)
            entry.singleton = made;
        return std::static_pointer_cast<T>(made);
    }

    template <class T>
    bool isRegistered() const
    {
        return _entries.contains(typeid(T));
    }

    // Drops only the registry's share: objects already handed out live on with their holders. An
    // unregistered type is no error.
    template <class T>
    void unregister()
    {
        _entries.erase(typeid(T));
    }

    void clear() { _entries.clear(); }

    template <class T>
    static QString typeName()
    {
        return demangledTypeName(typeid(T).name());
    }

private:
    struct Entry
    {
        std::function<std::shared_ptr<void>(ServiceRegistry &)> factory;
        std::shared_ptr<void> singleton;
        bool isSingleton = false;
    };

    template <class T>
    bool add(const QStringList &environments, Entry entry)
    {
        // Checked before the duplicate test, so a registration for another environment is skipped
        // with false and does not throw, even if the type is already there. An empty list fits
        // every environment.
        if (!environments.isEmpty() && !environments.contains(_environment))
            return false;
        if (_entries.contains(typeid(T)))
            throw RegistryException(QStringLiteral("%1 is already registered.").arg(typeName<T>()));
        _entries.emplace(typeid(T), std::move(entry));
        return true;
    }

    QString _environment;
    std::unordered_map<std::type_index, Entry> _entries;
};
