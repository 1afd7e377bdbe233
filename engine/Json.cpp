#include "engine/Json.h"

namespace engine {

namespace {

// What makes the text unfit before it is parsed at all, as "line L, column C: why", or nothing: arrays and
// objects nested deeper than `limit` (copying, comparing and writing a value recurse once per level, so a value
// this deep would overflow the stack long before it is used), or a NUL byte, which JSON never holds unescaped
// and which a reader stopping at it would take for the end of the text, with anything after it unread.
std::optional<std::string> Unfit(std::string_view text, int limit) {
    int depth = 0;
    int line = 1;
    std::size_t lineStart = 0;
    bool inString = false;
    const auto at = [&](std::size_t i) {
        return "line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') return at(i) + ": a NUL byte";
        if (inString) {
            if (c == '\\') {
                if (i + 1 < text.size() && text[i + 1] == '\0') return at(i + 1) + ": a NUL byte";
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return at(i) + ": arrays and objects nested deeper than " + std::to_string(limit) + " levels";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Json::Value> Json::Parse(std::string_view text, std::string* error) {
    if (auto why = Unfit(text, kMaxDepth)) {
        if (error) *error = "parse error at " + *why;
        return std::nullopt;
    }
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
