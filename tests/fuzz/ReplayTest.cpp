#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(GYRELANCE_SOURCE_DIR) / "tests" / "fuzz";

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every harness over its seeds and over each input the fuzzer ever crashed on (kept in crashes/<harness>/,
// one file per fault, after the fault was mended). The sanitizers of the dev build see what the harness does.
class Replay : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { engine::Log::SetQuiet(false); }
};

TEST_P(Replay, SeedsAndKeptReproducersPassTheHarness) {
    const auto harness = fuzz::Registry().at(GetParam());
    std::vector<fs::path> inputs = FilesIn(kFuzzDir / "seeds" / GetParam());
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << GetParam();
    // The shipped JSON assets seed the parsers that read them.
    const bool readsAll = GetParam() == "level_pack" || GetParam() == "json";
    for (const fs::path& file : FilesIn(fs::path(GYRELANCE_SOURCE_DIR) / "assets" / "Resources")) {
        const std::string stem = file.stem().string();
        const bool readsThis = (GetParam() == "consent" && stem.rfind("UserConsent", 0) == 0) ||
                               (GetParam() == "remote_config" && stem == "FirebaseRemoteConfig");
        if (file.extension() == ".json" && (readsAll || readsThis)) inputs.push_back(file);
    }
    for (const fs::path& file : FilesIn(kFuzzDir / "crashes" / GetParam())) inputs.push_back(file);
    for (const fs::path& file : inputs) {
        SCOPED_TRACE(file.string());
        const std::string bytes = Read(file);
        EXPECT_EQ(harness(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

std::vector<std::string> Harnesses() {
    std::vector<std::string> names;
    for (const auto& [name, harness] : fuzz::Registry()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(Harnesses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
