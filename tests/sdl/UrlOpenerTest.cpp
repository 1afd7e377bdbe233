/*
 * Checks which addresses SystemUrlOpener accepts and how it hands them to the program named in its
 * constructor. Refused addresses must yield an error and a log line without starting a process.
 * Accepted ones go to a child process, which the tests replace with a harmless command, a
 * recording script or a name that does not exist.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SystemUrlOpener.h"

using namespace engine;

namespace {

// The directory is kept between tests and runs, so a test must remove old output before it relies
// on a file there.
std::filesystem::path Scratch() {
    const char* data = std::getenv("GYRELANCE_DATA_DIR");
    std::filesystem::path dir = data ? data : std::filesystem::temp_directory_path() / "gyrelance-sdl-tests";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(UrlOpenerTest, OnlyWebAddressesAreHandedOver) {
    struct Refused {
        const char* url;
        const char* shown;  // as the error line names it
    };
    // The address with a line break is logged with \x0a in its place, so one refusal stays on one
    // log line.
    const Refused refused[] = {{"", ""},
                               {"ftp://example.com/file", "ftp://example.com/file"},
                               {"file:///etc/passwd", "file:///etc/passwd"},
                               {"javascript:alert(1)", "javascript:alert(1)"},
                               {"mailto:someone@example.com", "mailto:someone@example.com"},
                               {"market://details?id=com.brenvik.gyrelance", "market://details?id=com.brenvik.gyrelance"},
                               {"http://", "http://"},
                               {"https:///path", "https:///path"},
                               {"https://example.com/a b", "https://example.com/a b"},
                               {"https://example.com/\nerror: forged line", "https://example.com/\\x0aerror: forged line"},
                               {"httpx://example.com", "httpx://example.com"},
                               {" https://example.com", " https://example.com"}};
    // The standard command "true" ignores its arguments, so an address accepted by mistake would
    // still open nothing.
    SystemUrlOpener opener("true");
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.url);
        EXPECT_FALSE(SystemUrlOpener::IsWebAddress(r.url));
        LogCapture log;
        const auto error = opener.Open(r.url);
        ASSERT_TRUE(error);
        EXPECT_EQ(log.Count(LogLevel::Error, "refused to open url '" + std::string(r.shown) + "'"), 1) << log.Dump();
        EXPECT_EQ(error->find('\n'), std::string::npos);
    }
    EXPECT_EQ(opener.running(), 0) << "nothing was started";
    // The upper-case address shows that the scheme is matched without regard to case.
    for (const char* url : {"http://example.com", "https://example.com/p?q=1#top", "HTTPS://EXAMPLE.COM"})
        EXPECT_TRUE(SystemUrlOpener::IsWebAddress(url)) << url;
}

TEST(UrlOpenerTest, AddressReachesTheOpenerAsOneArgumentUntouched) {
    // A stand-in for the system's opener that writes down the arguments it was given.
    const std::filesystem::path dir = Scratch();
    const std::filesystem::path out = dir / "opened.txt";
    const std::filesystem::path program = dir / "record-opener";
    std::filesystem::remove(out);
    {
        // The inner scope closes the script before it is run; the text must be flushed, and Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream script(program);
        // Each argument goes on its own line in brackets, so an address split in two would show up
        // as two lines.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out.string() << "'\n";
    }
    ::chmod(program.c_str(), 0755);
    SystemUrlOpener opener(program.string());
    // The characters &, $( ), ;, backticks and quotes all mean something to a shell. Getting them
    // back unchanged shows that no shell interpreted the address on the way.
    const std::string url = "https://example.com/x?a=1&b=$(touch%20pwned);echo`id`'\"";
    const auto error = opener.Open(url);
    ASSERT_FALSE(error) << *error;
    // The script runs in its own process, so its output file is complete only once that process
    // has ended.
    opener.WaitAll();
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "[" + url + "]\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(UrlOpenerTest, MissingOpenerIsAnErrorNamingIt) {
    // A program that cannot be started must be reported by Open itself, not discovered later while
    // waiting.
    SystemUrlOpener opener("gyrelance-no-such-opener");
    LogCapture log;
    const auto error = opener.Open("https://example.com");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("gyrelance-no-such-opener"), std::string::npos) << *error;
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
