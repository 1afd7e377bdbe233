#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Reading and writing plain records. A record's field names are the JSON keys; a field that is missing, or
// holds a value of another kind, keeps its default. Nothing here throws.
class Json {
public:
    using Value = nlohmann::json;

    // Records of this program nest a few levels; anything deeper than this is refused as malformed.
    static constexpr int kMaxDepth = 64;

    // The parsed value, or nothing with the reason in *error ("line 3, column 7: ...").
    static std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);

    // Compact with indent < 0, otherwise pretty-printed with that many spaces. Invalid UTF-8 in strings is
    // written as U+FFFD rather than failing.
    static std::string ToJson(const Value& value, int indent = -1);

    // The field converted to T, or the fallback when the record is not an object, the key is missing or the
    // value does not fit T (a fraction or an out-of-range number for an integer type, a string for a number...).
    // T: bool, integer and floating types, std::string, Value, std::vector of those.
    template <class T>
    static T Get(const Value& record, std::string_view key, T fallback) {
        if (auto value = As<T>(Field(record, key))) return std::move(*value);
        return fallback;
    }
    static std::string Get(const Value& record, std::string_view key, const char* fallback) {
        return Get<std::string>(record, key, std::string(fallback));
    }

    // Sets the field from the record when it is there and fits, leaving the default otherwise; true if set.
    template <class T>
    static bool Read(const Value& record, std::string_view key, T& field) {
        if (auto value = As<T>(Field(record, key))) {
            field = std::move(*value);
            return true;
        }
        return false;
    }

    // Nested records: the array or object under the key, or an empty one.
    static const Value& GetArray(const Value& record, std::string_view key);
    static const Value& GetObject(const Value& record, std::string_view key);

    // The value under the key, or nullptr.
    static const Value* Field(const Value& record, std::string_view key);

    // The value converted to T, or nothing when it does not fit (see Get).
    template <class T>
    static std::optional<T> As(const Value* value);

private:
    template <class>
    struct IsVector : std::false_type {};
    template <class E, class A>
    struct IsVector<std::vector<E, A>> : std::true_type {};
};

template <class T>
std::optional<T> Json::As(const Value* value) {
    if (!value) return std::nullopt;
    if constexpr (std::is_same_v<T, Value>) {
        return *value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (value->is_boolean()) return value->get<bool>();
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t whole = 0;
        if (value->is_number_unsigned()) {
            const auto v = value->get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
            return static_cast<T>(v);
        } else if (value->is_number_integer()) {
            whole = value->get<std::int64_t>();
        } else if (value->is_number_float()) {
            // 3.0 is a whole number from a float-minded writer; 3.5 is no integer.
            const double v = value->get<double>();
            if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0) || v != std::trunc(v))
                return std::nullopt;
            whole = static_cast<std::int64_t>(v);
        } else {
            return std::nullopt;
        }
        if (!std::in_range<T>(whole)) return std::nullopt;
        return static_cast<T>(whole);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (value->is_number()) return static_cast<T>(value->get<double>());
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (value->is_string()) return value->get<std::string>();
        return std::nullopt;
    } else if constexpr (IsVector<T>::value) {
        if (!value->is_array()) return std::nullopt;
        T out;
        out.reserve(value->size());
        for (const Value& element : *value) {
            auto converted = As<typename T::value_type>(&element);
            if (!converted) return std::nullopt;
            out.push_back(std::move(*converted));
        }
        return out;
    } else {
        static_assert(IsVector<T>::value, "Json::As: unsupported field type");
        return std::nullopt;
    }
}

}  // namespace engine
