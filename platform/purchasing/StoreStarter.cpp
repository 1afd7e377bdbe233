/*
 * Gives the store its licence key settings file, if one is named, before initializing it with the
 * loaded catalogue.
 */
#include "platform/purchasing/StoreStarter.h"

#include "platform/purchasing/ProductCatalog.h"
#include "platform/purchasing/Store.h"

namespace purchasing {

void StoreStarter::Start() {
    if (!licenseKeySettingsFile.empty()) Store::SetLicenseKeySettingsFile(licenseKeySettingsFile);
    Store::Initialize(listener, ProductCatalog::Load(catalogFile));
}

}  // namespace purchasing
