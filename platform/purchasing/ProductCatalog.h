#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/purchasing/Product.h"

namespace purchasing {

// The products the game sells, from a settings file:
//   {"products": [{"id": ..., "storeSpecificId": ..., "type": "NonConsumable", "price": "2.99",
//                  "currency": "USD", "localizedPrice": "$2.99", "title": ..., "description": ...}]}
// A product with a missing or unusable field is left out, named in an error line; so is a file that cannot
// be read.
class ProductCatalog {
public:
    static ProductCatalog Load(const std::filesystem::path& file);
    // From the text of such a file; `source` names it in error lines.
    static ProductCatalog Parse(std::string_view text, const std::string& source);

    std::vector<Product> products;
};

}  // namespace purchasing
