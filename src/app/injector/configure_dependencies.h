#pragma once

#include "injector/service_registry.h"
#include "service/box_store/box_store.h"
#include "utils/app_paths.h"

#include <QCoro/QCoroTask>

#include <memory>

class XeloProvider;

// What the registrations are built from beyond the registry itself.
struct DependencyContext
{
    std::shared_ptr<BoxStore> boxStore;
    AppPaths paths;
    std::shared_ptr<XeloProvider> xeloProvider; // null: the program's own
    // An engineering registry answering from the local account, as the local build does.
    bool localStandIns = false;
};

// Fills the registry for its environment, in registration order; the shared
// HTTP client is created (awaited) where it stands.
QCoro::Task<> configureDependencies(ServiceRegistry &registry, DependencyContext context);
