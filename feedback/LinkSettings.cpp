/*
 * Reads the outbound link settings from a JSON asset, keeps one loaded copy and builds the
 * Instagram deep link from it. Get parses on first use and returns the same object until Reload
 * drops it.
 */
#include "feedback/LinkSettings.h"

#include <cstdio>
#include <memory>

#include "engine/Json.h"
#include "engine/Resources.h"

namespace {
std::unique_ptr<LinkSettings>& loaded() {
    static std::unique_ptr<LinkSettings> settings;
    return settings;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
}  // namespace

LinkSettings LinkSettings::Parse(const std::string& resourcePath) {
    LinkSettings s;
    const engine::JsonAsset asset = engine::Resources::LoadJson(resourcePath);
    // Without the asset every field stays empty, and Get keeps that result too, so it does not try
    // again until Reload.
    if (!asset) return s;
    const engine::Json::Value& record = *asset;
    engine::Json::Read(record, "instagramPackage", s.instagramPackage);
    engine::Json::Read(record, "instagramScheme", s.instagramScheme);
    engine::Json::Read(record, "instagramHandle", s.instagramHandle);
    engine::Json::Read(record, "instagramProfileUrl", s.instagramProfileUrl);
    engine::Json::Read(record, "tiktokProfileUrl", s.tiktokProfileUrl);
    return s;
}

const LinkSettings& LinkSettings::Get() {
    auto& settings = loaded();
    if (!settings) settings = std::make_unique<LinkSettings>(Parse(kResourcePath));
    return *settings;
}

// References returned by Get earlier point to a destroyed object after this, so callers must call
// Get again.
void LinkSettings::Reload() { loaded().reset(); }

std::string LinkSettings::InstagramDeepLink() const {
    std::string link = instagramScheme + "://user?username=";
    // Bytes are read as unsigned so that one above 127 still gives two hex digits: a space becomes
    // %20, and the bytes C3 A9 become %C3%A9.
    for (const unsigned char c : instagramHandle) {
        if (Unreserved(c)) {
            link += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            link += escaped;
        }
    }
    return link;
}
