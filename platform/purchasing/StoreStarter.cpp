#include "platform/purchasing/StoreStarter.h"

#include "platform/purchasing/ProductCatalog.h"
#include "platform/purchasing/Store.h"

namespace purchasing {

void StoreStarter::Start() {
    Store::Initialize(listener, ProductCatalog::Load(catalogFile));
}

}  // namespace purchasing
