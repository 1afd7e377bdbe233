/*
 * Tests how DataFile reads, replaces and opens files when the path holds something other than an
 * ordinary file, when the text is too long, or when the disk will not take it. Two tests walk a
 * table, rebuilding the path for each case; the write tests also check that an old text or a
 * neighbouring file survived. Where a test changes a process-wide setting, it keeps the results,
 * restores the setting and only then asserts, since a failing ASSERT leaves the test at once.
 */
#include "engine/DataFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

using engine::DataFile;
using Status = DataFile::Text::Status;
namespace fs = std::filesystem;

// lstat reports a link itself and not its target. If it fails, the zeroed struct gives mode 0,
// which none of the tests expect.
mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    ::lstat(file.c_str(), &info);
    return info.st_mode & 0777;
}

// Every kind of file that someone with the data directory in hand can put in a file's place.
TEST(DataFileRead, TakesOnlyRegularFilesWithinTheCap) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.json";
    struct Case {
        const char* name;
        std::function<void()> make;
        Status status;
        const char* says;  // in the error line, beside the file's name
    };
    // With a cap of 1024 bytes, 1024 pass and 1025 are refused. Reading follows links, so a link
    // counts as whatever it leads to, and a dangling one as missing. The FIFO would block a plain
    // open and /dev/zero never ends, so the test would hang if either were read like a file.
    const Case cases[] = {
        {"missing", [] {}, Status::Missing, ""},
        {"regular", [&] { TempDir::Write(file, "{}"); }, Status::Ok, ""},
        {"empty", [&] { TempDir::Write(file, ""); }, Status::Ok, ""},
        {"at the cap", [&] { TempDir::Write(file, std::string(1024, 'x')); }, Status::Ok, ""},
        {"one byte over", [&] { TempDir::Write(file, std::string(1025, 'x')); }, Status::Refused, "1025 bytes"},
        {"link to a regular file", [&] {
             TempDir::Write(dir.path() / "real", "{}");
             fs::create_symlink(dir.path() / "real", file);
         }, Status::Ok, ""},
        {"FIFO without a writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, Status::Refused, "FIFO"},
        {"endless device", [&] { fs::create_symlink("/dev/zero", file); }, Status::Refused, "character device"},
        {"directory", [&] { fs::create_directory(file); }, Status::Refused, "directory"},
        {"dangling link", [&] { fs::create_symlink(dir.path() / "nowhere", file); }, Status::Missing, ""},
        {"socket", [&] {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", file.c_str());
             // bind creates the socket's file, which stays after the descriptor is closed. Opening
             // such a file fails outright, hence a different message from the other kinds.
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         }, Status::Refused, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Removes a link itself and not its target, so the previous case leaves nothing in the
        // next one's way.
        fs::remove_all(file, ec);
        fs::remove(dir.path() / "real", ec);
        c.make();
        const DataFile::Text read = DataFile::Read(file, 1024);
        EXPECT_EQ(read.status, c.status);
        if (c.status == Status::Refused) {
            EXPECT_NE(read.error.find(file.string()), std::string::npos) << read.error;
            EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
            // The error has to fit on one line.
            EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
        } else {
            // A missing file is a normal answer and carries no error text.
            EXPECT_TRUE(read.error.empty()) << read.error;
        }
    }
}

TEST(DataFileRead, NamesTheKindAndItsCap) {
    TempDir dir;
    const fs::path file = dir.path() / "account.json";
    // One byte over, worked out from Cap so that the test follows the limit if it changes.
    TempDir::Write(file, std::string(DataFile::Cap(DataFile::Kind::Account) + 1, ' '));
    const DataFile::Text read = DataFile::Read(file, DataFile::Kind::Account);
    ASSERT_EQ(read.status, Status::Refused);
    EXPECT_NE(read.error.find("store account"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(std::to_string(DataFile::Cap(DataFile::Kind::Account))), std::string::npos);
}

TEST(DataFileWrite, ReplacesLinksAndNeverWritesThroughThem) {
    TempDir dir;
    const fs::path victim = dir.path() / "victim";
    TempDir::Write(victim, "keep me");
    const fs::path file = dir.path() / "store" / "signing-key.pem";
    fs::create_directories(file.parent_path());
    // A link at the fresh file's place and one at the file's own.
    fs::create_symlink(victim, file.string() + ".partial");
    std::string error;
    // Truncating whatever is at the .partial path would go through the link and wipe the victim,
    // so the link has to give way to a new file.
    ASSERT_TRUE(DataFile::Write(file, "secret", {.ownerOnly = true}, &error)) << error;
    EXPECT_EQ(TempDir::Read(victim), "keep me");
    EXPECT_EQ(TempDir::Read(file), "secret");
    EXPECT_FALSE(fs::is_symlink(file));

    fs::remove(file);
    // Now the link is at the final path: it must be replaced itself, not followed.
    fs::create_symlink(victim, file);
    ASSERT_TRUE(DataFile::Write(file, "again", &error)) << error;
    EXPECT_EQ(TempDir::Read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(TempDir::Read(file), "again");
}

TEST(DataFileWrite, OwnerOnlyWhateverTheUmask) {
    TempDir dir;
    // With an empty umask nothing is masked off, so 0600 can only come from ownerOnly, while the
    // plain file shows its full 0666.
    const mode_t previous = ::umask(0);
    std::string error;
    const fs::path secret = dir.path() / "secret";
    const fs::path plain = dir.path() / "plain";
    const bool wroteSecret = DataFile::Write(secret, "x", {.ownerOnly = true}, &error);
    const bool wrotePlain = DataFile::Write(plain, "x", &error);
    const fs::path log = dir.path() / "log";
    TempDir::Write(log, "old\n");
    ::chmod(log.c_str(), 0666);
    // The log already exists with mode 0666, and a creation mode has no effect on an existing
    // file, so the 0600 checked below means that opening tightened it.
    const int fd = DataFile::OpenInPlace(log, DataFile::Open::Append, {.ownerOnly = true}, &error);
    ::umask(previous);
    ASSERT_TRUE(wroteSecret && wrotePlain) << error;
    EXPECT_EQ(ModeOf(secret), 0600u);
    EXPECT_EQ(ModeOf(plain), 0666u);  // the umask's own say
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(ModeOf(log), 0600u);
    ASSERT_EQ(::write(fd, "new\n", 4), 4);
    ::close(fd);
    EXPECT_EQ(TempDir::Read(log), "old\nnew\n");
}

TEST(DataFileWrite, AFullDiskLeavesTheOldTextAndSaysSo) {
    TempDir dir;
    const fs::path file = dir.path() / "account.json";
    TempDir::Write(file, "old");
    // A file size limit fails the write as a full disk would.
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
    // the write returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Four bytes hold only the start of the 17-byte text. Only the soft limit is lowered, so it
    // can be raised again without privileges.
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool written = DataFile::Write(file, "a longer new text", &error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    // The old text survives because the new one does not go over it directly; the unfinished
    // .partial must be gone as well.
    EXPECT_EQ(TempDir::Read(file), "old");
    EXPECT_FALSE(fs::exists(file.string() + ".partial"));
}

// Stricter than Read: here even a link to a regular file is refused.
TEST(DataFileOpenInPlace, RefusesLinksFifosAndDevices) {
    TempDir dir;
    const fs::path victim = dir.path() / "victim";
    TempDir::Write(victim, "keep me");
    const fs::path file = dir.path() / "game.lock";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* says;
    };
    // Opening a FIFO for writing normally blocks until a reader comes, so that case also checks
    // that the call returns.
    const Case cases[] = {
        {"link to a file", [&] { fs::create_symlink(victim, file); }, "symbolic link"},
        {"link to a device", [&] { fs::create_symlink("/dev/null", file); }, "symbolic link"},
        {"FIFO", [&] { ::mkfifo(file.c_str(), 0600); }, "FIFO"},
        {"directory", [&] { fs::create_directory(file); }, "directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(file, ec);
        c.make();
        std::string error;
        // Truncate is the telling mode, since following the first link would empty the victim.
        const int fd = DataFile::OpenInPlace(file, DataFile::Open::Truncate, {}, &error);
        EXPECT_LT(fd, 0);
        // EXPECT_LT does not stop the test, so a descriptor opened by mistake is closed before the
        // next case.
        if (fd >= 0) ::close(fd);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(TempDir::Read(victim), "keep me");
    }
}

}  // namespace
