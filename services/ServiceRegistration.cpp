/*
 * Ties each service class to the type name under which the shared registry knows it.
 */
#include "services/ServiceRegistration.h"

#include "engine/content/TypeRegistry.h"
#include "services/AdManager.h"
#include "services/FireBaseController.h"

void RegisterServiceTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<AdManager>("AdManager");
    r.Register<FireBaseController>("FireBaseController");
}
