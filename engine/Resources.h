#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Json.h"
#include "engine/Template.h"

namespace engine {

// A handle to a loaded asset. The data stays readable as long as a handle holds it, but IsAlive() turns
// false for good once the asset is unloaded, so a holder can tell that its reference is gone and load again.
template <class T>
class Asset {
public:
    Asset() = default;
    Asset(std::string path, std::shared_ptr<const T> data, std::shared_ptr<const bool> alive)
        : path_(std::move(path)), data_(std::move(data)), alive_(std::move(alive)) {}

    const T* get() const { return data_.get(); }
    const T& operator*() const { return *data_; }
    const T* operator->() const { return data_.get(); }
    explicit operator bool() const { return data_ != nullptr; }
    const std::shared_ptr<const T>& shared() const { return data_; }
    const std::string& path() const { return path_; }

    bool IsAlive() const { return data_ && alive_ && *alive_; }

private:
    std::string path_;
    std::shared_ptr<const T> data_;
    std::shared_ptr<const bool> alive_;
};

using JsonAsset = Asset<Json::Value>;

// Assets by load path below <assets>/Resources/, without extension: "AllLevels" is Resources/AllLevels.json.
// A missing or malformed asset gives one error line naming the path and an empty result.
class Resources {
public:
    // <AssetsDirectory()>/Resources
    static std::filesystem::path Root();

    // The file a load path names: the path itself, then with ".json", then with ".txt". Nothing, and no log
    // line, when there is none.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static bool Exists(std::string_view path) { return Find(path).has_value(); }

    static std::optional<std::string> LoadText(std::string_view path);

    // Parsed once and cached until unloaded.
    static JsonAsset LoadJson(std::string_view path);
    static bool IsLoaded(std::string_view path);

    // Templates are code: registered by the scene under their load path ("Prefabs/UIScreens/InfoScreen").
    // Registering again under the same path replaces the template; nullptr removes it.
    static void RegisterTemplate(std::string path, std::shared_ptr<Template> factory);
    static std::shared_ptr<Template> LoadTemplate(std::string_view path);
    static bool HasTemplate(std::string_view path);

    // Drops the loaded asset; handles to it report IsAlive() false from now on. Templates stay registered.
    static void Unload(std::string_view path);
    // Drops every loaded asset that no handle holds any more.
    static void UnloadUnusedAssets();
    // Drops every loaded asset and template (a fresh start, for tests).
    static void Clear();
};

}  // namespace engine
