#include "engine/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/DataFile.h"

namespace engine {

namespace {

// The holder's process id as it wrote it, or "" when the file says nothing readable.
std::string Holder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    std::string id(text, static_cast<std::size_t>(got));
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    for (char c : id)
        if (c < '0' || c > '9') return {};
    return id;
}

}  // namespace

DataDirectoryLock::~DataDirectoryLock() { Release(); }

bool DataDirectoryLock::Acquire(const std::filesystem::path& directory, std::string& problem) {
    Release();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    const std::filesystem::path file = directory / kFileName;
    // Never through a link: a lock file pointing elsewhere would have us empty what it points at.
    std::string why;
    const int fd = DataFile::OpenInPlace(file, DataFile::Open::Keep, {}, &why);
    if (fd < 0) {
        problem = "cannot make the lock file " + why;
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            const std::string holder = Holder(fd);
            problem = "another game is running on the data directory " + directory.string() +
                      (holder.empty() ? std::string() : " (process " + holder + ")") + "; one game at a time may use it";
        } else {
            problem = "cannot lock " + file.string() + ": " + std::strerror(why);
        }
        close(fd);
        return false;
    }
    // Only a diagnostic: the lock is the flock, not the file's contents.
    // Unwritten, the file still locks; a refused game just cannot name us.
    const std::string id = std::to_string(getpid()) + "\n";
    const bool written = ftruncate(fd, 0) == 0 && pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
    (void)written;
    fd_ = fd;
    return true;
}

void DataDirectoryLock::Release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

}  // namespace engine
