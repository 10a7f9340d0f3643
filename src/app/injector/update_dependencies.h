#pragma once

#include "injector/service_registry.h"

#include <QString>

// Rebuilds the regional services for a country or region code: "KR" → KR,
// "CN", "HK", "MO" → CN, anything else (compared exactly) → the default
// region. The four regional services become singletons.
void updateDependencies(ServiceRegistry &registry, const QString &code);
