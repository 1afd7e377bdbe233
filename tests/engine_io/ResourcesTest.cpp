/*
 * Checks how assets are found below a Resources folder, cached, released and reported when they
 * cannot be loaded. The fixture points the engine at a temporary directory, tests put files there,
 * and the static Resources functions load them. JSON handles are compared before and after
 * unloading to tell cached data from a new load. Templates come from registration in code instead
 * of files, and follow other rules on unloading. The asset directory and the cache are shared by
 * the whole process, so both are reset around every test.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"

using engine::LogCapture;
using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    TempDir assets;

    void SetUp() override {
        // The directory is set before a test loads anything, and the cache is emptied so that no
        // asset from an earlier test answers for a path of the same name.
        engine::SetAssetsDirectory(assets.path());
        Resources::Clear();
    }
    void TearDown() override {
        Resources::Clear();
        engine::SetAssetsDirectory({});
    }
    // Takes the path below Resources with its extension, creates missing folders and replaces an
    // existing file.
    void Put(const std::string& relative, const std::string& text) {
        TempDir::Write(assets.path() / "Resources" / relative, text);
    }
};

TEST_F(ResourcesTest, LoadPathsFindTheFileWithOrWithoutExtension) {
    Put("AllLevels.json", R"({"allLevels": []})");
    Put("SdkReport-Android.txt", "plain");
    Put("Exact", "no extension");
    // With both "Both" and "Both.json" present, the name as given has to win over the one with an
    // extension added.
    Put("Both", "exact wins");
    Put("Both.json", "[]");
    Put("Prefabs/UIScreens/InfoScreen.json", R"({"name": "InfoScreen"})");

    EXPECT_EQ(Resources::LoadText("AllLevels"), R"({"allLevels": []})");
    EXPECT_EQ(Resources::LoadText("SdkReport-Android"), "plain");
    EXPECT_EQ(Resources::LoadText("Exact"), "no extension");
    EXPECT_EQ(Resources::LoadText("Both"), "exact wins");
    EXPECT_EQ(Resources::LoadText("AllLevels.json"), R"({"allLevels": []})");
    auto screen = Resources::LoadJson("Prefabs/UIScreens/InfoScreen");
    ASSERT_TRUE(screen);
    EXPECT_EQ((*screen)["name"], "InfoScreen");
    EXPECT_FALSE(Resources::LoadText("Prefabs/UIScreens")) << "a folder is no asset";
}

// Each failing load must return nothing, throw nothing and log a single error that quotes the path
// as the caller wrote it.
TEST_F(ResourcesTest, MissingOrMalformedAssetsGiveOneLineNamingThePath) {
    Put("Broken.json", "{\"allLevels\": [1, 2,, 3]}");
    Put("Prefabs", "");  // not a folder, so nothing below it either

    struct Case {
        const char* path;
        // Returns true when the load gave nothing. This lets text, JSON and template loads share
        // one loop despite their different result types.
        std::function<bool(const char*)> loadsNothing;
        const char* alsoSays;
    };
    // "Missing" is asked for twice, as text and as JSON, and each try must log its own line. The
    // last two paths point outside the Resources folder and must be turned down like a missing
    // file.
    const std::vector<Case> cases = {
        {"Missing", [](const char* p) { return !Resources::LoadText(p); }, ""},
        {"Missing", [](const char* p) { return !Resources::LoadJson(p); }, ""},
        {"Prefabs/UIScreens/Nowhere", [](const char* p) { return !Resources::LoadJson(p); }, ""},
        {"Broken", [](const char* p) { return !Resources::LoadJson(p); }, "line 1"},
        {"Prefabs/UIScreens/HomeScreen", [](const char* p) { return Resources::LoadTemplate(p) == nullptr; }, ""},
        {"../outside", [](const char* p) { return !Resources::LoadText(p); }, ""},
        {"/etc/hostname", [](const char* p) { return !Resources::LoadJson(p); }, ""},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one line belongs to that path alone.
        LogCapture log;
        // Starts as false, so a load that throws also fails the check after it.
        bool nothing = false;
        EXPECT_NO_THROW(nothing = c.loadsNothing(c.path));
        EXPECT_TRUE(nothing) << c.path;
        ASSERT_EQ(log.lines().size(), 1u) << c.path << "\n" << log.Dump();
        EXPECT_EQ(log.Errors(), 1) << c.path;
        EXPECT_TRUE(log.Contains(std::string("\"") + c.path + "\"")) << log.Dump();
        EXPECT_TRUE(log.Contains(c.alsoSays)) << log.Dump();
    }
    EXPECT_FALSE(Resources::IsLoaded("Broken")) << "a failed load is not cached";
    Put("Broken.json", "{\"allLevels\": []}");
    // The repaired file loads without an Unload in between, which would fail if the broken attempt
    // had been remembered.
    EXPECT_TRUE(Resources::LoadJson("Broken"));
}

TEST_F(ResourcesTest, JsonIsCachedUntilUnloadedAndHandlesLearnTheyAreGone) {
    Put("AllLevels.json", R"({"version": 1})");
    auto first = Resources::LoadJson("AllLevels");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first.IsAlive());
    EXPECT_EQ(first.path(), "AllLevels");

    // The file changes while the asset is cached, so the next load must still give the old object;
    // version 2 appears only after Unload.
    Put("AllLevels.json", R"({"version": 2})");
    auto again = Resources::LoadJson("AllLevels");
    EXPECT_EQ(again.get(), first.get()) << "loaded once";

    Resources::Unload("AllLevels");
    // Both handles share the cached asset, so unloading the path ends both, while the data itself
    // lives as long as a handle holds it.
    EXPECT_FALSE(first.IsAlive());
    EXPECT_FALSE(again.IsAlive());
    EXPECT_EQ((*first)["version"], 1) << "data held by a handle stays readable";

    auto reloaded = Resources::LoadJson("AllLevels");
    EXPECT_TRUE(reloaded.IsAlive());
    EXPECT_EQ((*reloaded)["version"], 2);
    EXPECT_FALSE(first.IsAlive()) << "a reload does not revive an old handle";
    EXPECT_FALSE(engine::JsonAsset{}.IsAlive());
}

TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsWhatIsHeld) {
    Put("Held.json", "{}");
    Put("Dropped.json", "[]");
    auto held = Resources::LoadJson("Held");
    engine::JsonAsset dropped = Resources::LoadJson("Dropped");
    // Assigning an empty handle lets go of the only one the test has on this asset, which makes it
    // unused. The handle "held" keeps the other one in the cache.
    dropped = {};
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(held.IsAlive());
    EXPECT_TRUE(Resources::IsLoaded("Held"));
    EXPECT_FALSE(Resources::IsLoaded("Dropped"));
}

TEST_F(ResourcesTest, TemplatesAreRegisteredByPathAndSurviveUnloading) {
    int built = 0;
    // The build function counts its calls through a reference to the local counter, so the check
    // below proves that the loaded template is the one that runs.
    auto info = std::make_shared<engine::Template>(engine::Template{"InfoScreen", [&](engine::GameObject*) {
                                                                        ++built;
                                                                        return nullptr;
                                                                    }});
    Resources::RegisterTemplate("Prefabs/UIScreens/InfoScreen", info);
    auto loaded = Resources::LoadTemplate("Prefabs/UIScreens/InfoScreen");
    ASSERT_EQ(loaded, info);
    loaded->build(nullptr);
    EXPECT_EQ(built, 1);

    Resources::Unload("Prefabs/UIScreens/InfoScreen");
    Resources::UnloadUnusedAssets();
    // Templates have no file to be read from again, so neither way of unloading may drop them.
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/UIScreens/InfoScreen"), info);

    auto replacement = std::make_shared<engine::Template>(engine::Template{"InfoScreen2", {}});
    Resources::RegisterTemplate("Prefabs/UIScreens/InfoScreen", replacement);
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/UIScreens/InfoScreen"), replacement);
    // Registering null under a path removes its template.
    Resources::RegisterTemplate("Prefabs/UIScreens/InfoScreen", nullptr);
    EXPECT_FALSE(Resources::HasTemplate("Prefabs/UIScreens/InfoScreen"));
}

}  // namespace
