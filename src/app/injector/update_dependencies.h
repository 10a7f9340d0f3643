#pragma once

#include "injector/service_registry.h"

#include <QString>

// Rebuilds the regional services for a country or region code: "KR" → KR,
// "CN", "HK", "MO" → CN, anything else (compared exactly) → the default
// region. The four regional services become singletons.
void updateDependencies(ServiceRegistry &registry, const QString &code);

// A region chosen on the engineering page ("EMEA", "CN" or "KR"): the switch
// above, after which a registry with local stand-ins keeps answering from the
// local account.
void switchEngineeringRegion(ServiceRegistry &registry, const QString &region, bool localStandIns);
