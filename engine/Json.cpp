#include "engine/Json.h"

namespace engine {

std::optional<Json::Value> Json::Parse(std::string_view text, std::string* error) {
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const Value::exception& e) {
        if (error) {
            // Drop the library's "[json.exception.parse_error.101] " tag; the rest says where and why.
            std::string what = e.what();
            if (const auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string::npos)
                what.erase(0, close + 2);
            *error = std::move(what);
        }
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

std::string Json::ToJson(const Value& value, int indent) {
    try {
        return value.dump(indent < 0 ? -1 : indent, ' ', false, Value::error_handler_t::replace);
    } catch (const std::exception&) {
        // Only allocation can fail here once invalid UTF-8 is replaced.
        return {};
    }
}

const Json::Value* Json::Field(const Value& record, std::string_view key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    return it != record.end() ? &*it : nullptr;
}

const Json::Value& Json::GetArray(const Value& record, std::string_view key) {
    static const Value empty = Value::array();
    const Value* value = Field(record, key);
    return value && value->is_array() ? *value : empty;
}

const Json::Value& Json::GetObject(const Value& record, std::string_view key) {
    static const Value empty = Value::object();
    const Value* value = Field(record, key);
    return value && value->is_object() ? *value : empty;
}

}  // namespace engine
