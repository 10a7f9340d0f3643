#pragma once

#include "controllers/download_controller.h"
#include "injector/service_registry.h"
#include "service/integration_service/integration_service.h"

#include <memory>

// The services that answer from the program's own data instead of a backend:
// the catalogue from "assets/data/", with its pictures and the demo package
// served by the loopback package server.
std::shared_ptr<IntegrationService> makeFileIntegrationService(ServiceRegistry &registry);
std::shared_ptr<DownloadController> makeDevDownloadController(ServiceRegistry &registry);

// Puts the stand-ins back in place of the regional catalogue, download and
// metrics services a region switch registered, as singletons like them.
void restoreLocalStandIns(ServiceRegistry &registry);
