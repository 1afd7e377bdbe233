/*
 * Tests that a data directory has one holder at a time, that the hold ends with Release or with
 * the holder's death, and that an unusable lock file is refused with a reason. Each test works in
 * its own TempDir and reads the reason from the string that Acquire fills.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "engine/DataDirectoryLock.h"

using engine::DataDirectoryLock;

TEST(DataDirectoryLock, OneHolderAtATimeAndTheRefusalNamesIt) {
    TempDir dir;
    const auto where = dir.path() / "data";
    DataDirectoryLock first;
    std::string problem;
    ASSERT_TRUE(first.Acquire(where, problem)) << problem;
    EXPECT_TRUE(first.held());

    // Both locks live in this process, so the exclusion has to work between objects and not just
    // between processes; the holder named below is therefore our own pid.
    DataDirectoryLock second;
    EXPECT_FALSE(second.Acquire(where, problem));
    EXPECT_FALSE(second.held());
    EXPECT_NE(problem.find(where.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("process " + std::to_string(getpid())), std::string::npos) << problem;

    first.Release();
    EXPECT_TRUE(second.Acquire(where, problem)) << problem;

    DataDirectoryLock other;
    EXPECT_TRUE(other.Acquire(dir.path() / "elsewhere", problem)) << "another directory is free: " << problem;
}

TEST(DataDirectoryLock, AKilledHolderLetsGo) {
    TempDir dir;
    // The child sends one byte after its Acquire returns, so the parent cannot try the directory
    // too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataDirectoryLock lock;
        std::string problem;
        const char said = lock.Acquire(dir.path(), problem) ? 'y' : 'n';
        if (write(ready[1], &said, 1) != 1) _exit(1);
        // The child never leaves this loop, so the lock's destructor does not run and only the
        // kill can end the hold.
        for (;;) pause();
    }
    char said = 0;
    ASSERT_EQ(read(ready[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');

    DataDirectoryLock lock;
    std::string problem;
    EXPECT_FALSE(lock.Acquire(dir.path(), problem)) << "the child holds it";
    kill(child, SIGKILL);
    // kill only sends the signal. Waiting makes sure the child is gone, and its descriptors
    // closed, before the next Acquire.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(lock.Acquire(dir.path(), problem)) << problem;
    close(ready[0]);
    close(ready[1]);
}

TEST(DataDirectoryLock, ALockFileThatCannotBeMadeIsNamed) {
    TempDir dir;
    // A directory with something in it cannot be opened for writing or removed as a file would be.
    std::filesystem::create_directories(dir.path() / DataDirectoryLock::kFileName / "inside");
    DataDirectoryLock lock;
    std::string problem;
    EXPECT_FALSE(lock.Acquire(dir.path(), problem));
    EXPECT_NE(problem.find(DataDirectoryLock::kFileName), std::string::npos) << problem;
}

TEST(DataDirectoryLock, ALinkInTheLockFilesPlaceIsRefusedAndWhatItPointsAtKept) {
    TempDir dir;
    const std::filesystem::path victim = dir.path() / "progress.txt";
    TempDir::Write(victim, "every level so far");
    std::filesystem::create_symlink(victim, dir.path() / DataDirectoryLock::kFileName);
    DataDirectoryLock lock;
    std::string problem;
    EXPECT_FALSE(lock.Acquire(dir.path(), problem));
    EXPECT_NE(problem.find("symbolic link"), std::string::npos) << problem;
    // Opening through the link with truncation would have emptied this file.
    EXPECT_EQ(TempDir::Read(victim), "every level so far");
}
