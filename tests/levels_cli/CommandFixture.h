/*
 * Common ground for the command tests: it calls the levels command directly with string streams in
 * place of the console and splits the output into lines that tests can read as text or JSON. Setup
 * creates the directory that the pack writers and the tests' player data use, and teardown deletes
 * it. A fixture that overrides the setup must call this one first, as ShowTest does.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/LevelsCommand.h"
#include "engine/Paths.h"
#include "gameplay/LevelPack.h"

// Runs `gyrelance levels ...` in the test's process and keeps what it wrote, line by line. Each test gets a
// directory of its own for packs, charts and the player's data.
class CommandFixture : public ::testing::Test {
protected:
    struct Run {
        // Stays -1 until the command has returned its own status.
        int status = -1;
        std::vector<std::string> out;
        std::vector<std::string> err;
        // The standard output lines read as JSON.
        std::vector<nlohmann::json> Json() const {
            std::vector<nlohmann::json> parsed;
            // A line that is not JSON throws here and fails the test, so stray text on standard
            // output does not go unnoticed.
            for (const std::string& line : out) parsed.push_back(nlohmann::json::parse(line));
            return parsed;
        }
        std::string Dump() const {
            std::string all = "exit " + std::to_string(status) + "\n--- out\n";
            for (const auto& l : out) all += l + "\n";
            all += "--- err\n";
            for (const auto& l : err) all += l + "\n";
            return all;
        }
    };

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised tests have names such as "Name/0"; the slash would otherwise create a
        // nested directory.
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("levels_cli-" + std::to_string(::getpid()) + "-" + name);
        // A process id can come round again, so leftovers of an aborted run are cleared before the
        // test starts.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The data directory is set for the whole process. It is reset before the files go, or the
        // next test would start out pointing at a deleted directory.
        engine::SetDataDirectory({});
        std::filesystem::remove_all(dir);
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // A final newline adds no empty line: "a\nb\n" gives two entries and empty text none, but
        // blank lines in between are kept.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static Run Levels(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        Run r;
        r.status = RunLevelsCommand(args, out, err);
        r.out = Lines(out.str());
        r.err = Lines(err.str());
        return r;
    }

    static std::filesystem::path ShippedPack(const char* name) {
        return std::filesystem::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources" / (std::string(name) + ".json");
    }
    static std::shared_ptr<LevelPack> LoadShipped(const char* name) { return LevelPack::Load(ShippedPack(name)); }

    // A pack file in the test's directory.
    std::filesystem::path WritePack(const std::string& file, const nlohmann::ordered_json& document) const {
        const std::filesystem::path path = dir / file;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(path) << document.dump(1);
        return path;
    }
    std::filesystem::path WritePack(const std::string& file, const LevelPack& pack) const {
        return WritePack(file, pack.ToJson());
    }

    std::filesystem::path dir;
};
