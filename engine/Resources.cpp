/*
 * Resolves load paths to files below the asset root and hands out their text or parsed JSON,
 * keeping one parsed value per path string. A cache entry and the handles made from it share both
 * the data and a flag, so dropping the entry flips the flag for every holder while the data lives
 * on until the last handle goes. Templates sit in a map of their own, filled by registration and
 * never looked up on disk.
 */
#include "engine/Resources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine {
namespace {

struct Loaded {
    std::shared_ptr<const Json::Value> data;
    std::shared_ptr<bool> alive;
};

// The transparent std::less<> lets find() take a string_view without building a std::string.
std::map<std::string, Loaded, std::less<>>& Cache() {
    static std::map<std::string, Loaded, std::less<>> cache;
    return cache;
}

std::map<std::string, std::shared_ptr<Template>, std::less<>>& Templates() {
    static std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
    return templates;
}

std::string Quoted(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 2);
    out.push_back('"');
    out.append(path);
    out.push_back('"');
    return out;
}

// Load paths are relative and stay inside Resources/.
bool InsideResources(std::string_view path) {
    if (path.empty()) return false;
    const std::filesystem::path p{std::string(path)};
    // On Windows "C:x" is relative yet has a root name, and joining it could replace the root
    // directory.
    if (p.is_absolute() || p.has_root_name()) return false;
    // Whole components are compared: "a..b" passes, while "a/../b" is refused although it would
    // end up inside.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code error;
    return std::filesystem::is_regular_file(p, error);
}

// The flag is cleared first because erase invalidates the iterator; handles keep their own
// reference to the same bool.
void Drop(std::map<std::string, Loaded, std::less<>>::iterator it) {
    *it->second.alive = false;
    Cache().erase(it);
}

}  // namespace

std::filesystem::path Resources::Root() { return AssetsDirectory() / "Resources"; }

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
    if (!InsideResources(path)) return std::nullopt;
    const std::filesystem::path base = Root() / std::string(path);
    for (const char* extension : {"", ".json", ".txt"}) {
        // A fresh copy each round keeps suffixes from piling up; += appends without replacing, so
        // "a.b" becomes "a.b.json".
        std::filesystem::path candidate = base;
        candidate += extension;
        if (IsFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (!InsideResources(path)) {
        Log::Error("Resources: " + Quoted(path) + " is not a load path inside Resources");
        return std::nullopt;
    }
    const auto file = Find(path);
    if (!file) {
        Log::Error("Resources: no asset at " + Quoted(path) + " (under " + Root().string() + ")");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("Resources: cannot read " + Quoted(path) + " (" + file->string() + ")");
        return std::nullopt;
    }
    std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (out.starts_with("\xEF\xBB\xBF")) out.erase(0, 3);
    return out;
}

JsonAsset Resources::LoadJson(std::string_view path) {
    // The key is the path as spelled, so "A" and "A.json" can hold two parsed copies of one file.
    if (auto it = Cache().find(path); it != Cache().end())
        return JsonAsset(std::string(path), it->second.data, it->second.alive);
    const auto text = LoadText(path);
    // Failures are not cached: the next call reads the file again.
    if (!text) return {};
    std::string error;
    auto value = Json::Parse(*text, &error);
    if (!value) {
        Log::Error("Resources: " + Quoted(path) + " is not valid JSON (" + Find(path).value_or("").string() +
                   "): " + error);
        return {};
    }
    Loaded loaded{std::make_shared<const Json::Value>(std::move(*value)), std::make_shared<bool>(true)};
    Cache().emplace(std::string(path), loaded);
    return JsonAsset(std::string(path), loaded.data, loaded.alive);
}

bool Resources::IsLoaded(std::string_view path) { return Cache().find(path) != Cache().end(); }

void Resources::RegisterTemplate(std::string path, std::shared_ptr<Template> factory) {
    if (!factory) {
        Templates().erase(path);
        return;
    }
    Templates()[std::move(path)] = std::move(factory);
}

std::shared_ptr<Template> Resources::LoadTemplate(std::string_view path) {
    if (auto it = Templates().find(path); it != Templates().end()) return it->second;
    Log::Error("Resources: no template registered at " + Quoted(path));
    return nullptr;
}

bool Resources::HasTemplate(std::string_view path) { return Templates().find(path) != Templates().end(); }

void Resources::Unload(std::string_view path) {
    if (auto it = Cache().find(path); it != Cache().end()) Drop(it);
}

void Resources::UnloadUnusedAssets() {
    for (auto it = Cache().begin(); it != Cache().end();) {
        // Erasing a map node invalidates only its own iterator, so the successor is taken
        // beforehand.
        auto next = std::next(it);
        // The cache's own reference is the only one left.
        if (it->second.data.use_count() == 1) Drop(it);
        it = next;
    }
}

// Entries go through Drop one at a time, since a plain clear() would leave outstanding handles
// reporting alive.
void Resources::Clear() {
    while (!Cache().empty()) Drop(Cache().begin());
    Templates().clear();
}

}  // namespace engine
