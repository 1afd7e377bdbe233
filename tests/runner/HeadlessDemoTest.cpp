/*
 * Runs the headless demo for two levels and checks its report and exit status, and that the
 * player's stored progress is left alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/lib/HeadlessDemo.h"
#include "engine/Prefs.h"

namespace {

std::string Played(int levels, int& status) {
    std::FILE* out = std::tmpfile();
    status = RunHeadlessDemo(levels, out);
    // The demo leaves the position at the end of the file, so reading has to start over from the
    // beginning.
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(out);
    return text;
}

TEST(HeadlessDemoTest, TheBotPlaysTheFirstLevelsAndSaysWhatHappened) {
    engine::MemoryPrefs player;
    player.SetString("LEVELS-CROSSED-NEW", "kept");
    // Installed as the current store, so a demo that wrote to it or failed to put it back would be
    // noticed.
    engine::Prefs::SetStore(&player);
    int status = -1;
    const std::string said = Played(2, status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("level 1: 3 arrows to place"), std::string::npos) << said;
    EXPECT_NE(said.find("level 2:"), std::string::npos) << said;
    EXPECT_EQ(said.find("level 3:"), std::string::npos) << said;
    EXPECT_NE(said.find("throws at 0."), std::string::npos) << said;
    EXPECT_NE(said.find("demo over: 2 of 2 levels won"), std::string::npos) << said;
    // The demo plays on a store of its own: the player's progress is where it was.
    EXPECT_EQ(&engine::Prefs::store(), &player);
    EXPECT_EQ(player.GetString("LEVELS-CROSSED-NEW"), "kept");
    // The store is a local object, so the global pointer must be cleared before it goes.
    engine::Prefs::SetStore(nullptr);
}

}  // namespace
