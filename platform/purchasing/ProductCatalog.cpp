/*
 * Reads the list of products for sale from JSON and keeps the entries that are usable. Load reads
 * the file and passes its text to Parse, which judges each entry by itself, so a bad one costs
 * only that product. Problems are logged rather than returned: an empty catalogue can mean an
 * unreadable file, malformed text or a list with nothing usable in it.
 */
#include "platform/purchasing/ProductCatalog.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/DataFile.h"
#include "engine/Json.h"

namespace purchasing {
namespace {

using nlohmann::json;

// A missing key and a value that is not a string both give an empty text, so a price written as
// the number 2.99 is refused just like an absent one.
std::string Text(const json& item, const char* key) {
    auto it = item.find(key);
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "2.99", "10", "0.5": digits, at most one point, a digit on each side of it.
bool IsPrice(const std::string& text) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    // Without a point the whole text is in front, and "1" fills in for the part behind it so that
    // the check passes. "1.2.3" splits into "1" and "2.3" and fails on the second point; "5." and
    // ".5" fail on an empty side.
    const std::string part = point == std::string::npos ? "1" : text.substr(point + 1);
    auto digits = [](const std::string& s) {
        if (s.empty()) return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    return digits(whole) && digits(part);
}

// Checks the form only: "usd" is refused, but any three capitals pass.
bool IsCurrency(const std::string& text) {
    if (text.size() != 3) return false;
    for (char c : text)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// The match is exact, including case; the empty text of a missing field gives nothing too.
std::optional<ProductType> TypeNamed(const std::string& name) {
    if (name == "Consumable") return ProductType::Consumable;
    if (name == "NonConsumable") return ProductType::NonConsumable;
    if (name == "Subscription") return ProductType::Subscription;
    return std::nullopt;
}

}  // namespace

ProductCatalog ProductCatalog::Load(const std::filesystem::path& file) {
    const engine::DataFile::Text text = engine::DataFile::Read(file, engine::DataFile::Kind::Settings);
    if (!text) {
        engine::Log::Error("product catalogue " + (text.error.empty() ? file.string() + ": cannot be read" : text.error) +
                           "; no products are sold");
        return {};
    }
    return Parse(text.text, file.string());
}

ProductCatalog ProductCatalog::Parse(std::string_view text, const std::string& source) {
    ProductCatalog catalog;
    // Text that does not parse becomes a JSON null, which the object check below reports.
    const json root = engine::Json::Parse(text).value_or(json());
    auto list = root.is_object() ? root.find("products") : root.end();
    // The order of the tests matters: list may be dereferenced only once root is known to be an
    // object that has the key.
    if (!root.is_object() || list == root.end() || !list->is_array()) {
        engine::Log::Error("product catalogue " + source + ": not an object with a \"products\" list; no products are sold");
        return catalog;
    }
    int index = 0;
    for (const json& item : *list) {
        // The index counts from 0 and includes entries left out, so it matches the position in the
        // file.
        const std::string where = "product catalogue " + source + ": product " + std::to_string(index++);
        if (!item.is_object()) {
            engine::Log::Error(where + " is not an object; left out");
            continue;
        }
        Product product;
        product.definition.id = Text(item, "id");
        product.definition.storeSpecificId = Text(item, "storeSpecificId");
        if (product.definition.storeSpecificId.empty()) product.definition.storeSpecificId = product.definition.id;
        const std::optional<ProductType> type = TypeNamed(Text(item, "type"));
        product.metadata.localizedPrice = Text(item, "price");
        product.metadata.isoCurrencyCode = Text(item, "currency");
        product.metadata.localizedPriceString = Text(item, "localizedPrice");
        product.metadata.localizedTitle = Text(item, "title");
        product.metadata.localizedDescription = Text(item, "description");
        std::string wrong;
        // Only the first problem found is reported, in this order. Title and description are not
        // checked and may be empty.
        if (product.definition.id.empty()) wrong = "has no \"id\"";
        else if (!type) wrong = "has no \"type\" of Consumable, NonConsumable or Subscription";
        else if (!IsPrice(product.metadata.localizedPrice)) wrong = "has no \"price\" such as \"2.99\"";
        else if (!IsCurrency(product.metadata.isoCurrencyCode)) wrong = "has no three-letter \"currency\"";
        if (!wrong.empty()) {
            engine::Log::Error(where + " " + wrong + "; left out");
            continue;
        }
        // Reading type is valid only here, after the checks have turned away an entry without one.
        product.definition.type = *type;
        // Without a display price one is built from the checked fields: "2.99" and "USD" give
        // "2.99 USD".
        if (product.metadata.localizedPriceString.empty())
            product.metadata.localizedPriceString = product.metadata.localizedPrice + " " + product.metadata.isoCurrencyCode;
        catalog.products.push_back(std::move(product));
    }
    return catalog;
}

}  // namespace purchasing
