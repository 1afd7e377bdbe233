#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Json.h"

// Reports the list of SDKs in the build to GameAnalytics once per application version, as design events
// straight to the SDK.
class SdkReporter {
  public:
    static constexpr const char* kResource = "SdkReport-Android";
    static constexpr const char* kReportedVersionKey = "GASDKDetailsEntry";

    template <class T>
    struct Wrapper {
        T sdkDetails{};
    };

    // Once per version: the version is stored only once the list was read and sent, so a missing or malformed
    // resource sends and stores nothing and a later call (the next launch) tries again.
    static void ReportSdksToGA();

    // The sdkDetails of a Wrapper in JSON; T's default, with an error line naming the fault, for text that is
    // not such a record.
    template <class T>
    static T FromJson(std::string_view json) {
        return Read<T>(json).value_or(T{});
    }
    // The same, with nothing (after the error line) for text that is not such a record.
    template <class T>
    static std::optional<T> Read(std::string_view json) {
        std::string error;
        auto value = engine::Json::Parse(json, &error);
        if (!value || !value->is_object()) {
            ReportBadJson(value ? "not a JSON object" : error);
            return std::nullopt;
        }
        Wrapper<T> wrapper;
        if (engine::Json::Field(*value, "sdkDetails") && !engine::Json::Read(*value, "sdkDetails", wrapper.sdkDetails)) {
            ReportBadJson("sdkDetails is not of the expected kind");
            return std::nullopt;
        }
        return wrapper.sdkDetails;
    }
    // A Wrapper holding `str`, as indented JSON.
    template <class T>
    static std::string ToJson(const T& str) {
        return engine::Json::ToJson(engine::Json::Value{{"sdkDetails", str}}, 4);
    }

  private:
    static void ReportBadJson(const std::string& reason);
};
