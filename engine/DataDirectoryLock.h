#pragma once

#include <filesystem>
#include <string>

namespace engine {

// One game per data directory: two games writing one store would each overwrite the other's progress key by
// key. The lock is an advisory lock on <directory>/game.lock, so the system lets it go when the process ends,
// however it ends; the file itself stays and names the process that last held it.
class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "game.lock";

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // Takes the directory (creating it) for this process. False, with the reason in `problem`, when another
    // process holds it or the lock file cannot be made.
    bool Acquire(const std::filesystem::path& directory, std::string& problem);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
