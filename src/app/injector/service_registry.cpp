/*
 * Creates the program's registry on first use, with the environment name from Env.
 */
#include "injector/service_registry.h"

#include "env/env.h"

ServiceRegistry::ServiceRegistry(QString environment) : _environment(std::move(environment)) {}

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry(Env::environment());
    return registry;
}
