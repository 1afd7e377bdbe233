/*
 * Reads whole files under a size limit, replaces files through a temporary neighbour, renames
 * files aside and hands out descriptors for files changed in place. Reading and in-place opening
 * share one order: open without blocking, examine the open descriptor, and only then touch the
 * contents. Failures of the system calls that matter to the result become a line made of the path
 * and a reason, handed back to the caller. Nothing is kept between calls, so each one stands
 * alone.
 */
#include "engine/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

std::string Line(const std::filesystem::path& file, const std::string& why) { return file.string() + ": " + why; }

std::string Errno(int code) { return std::strerror(code); }

const char* TypeOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The result follows the path in a message, hence the two shapes: "is a FIFO, not a regular file"
// for a type with a name, and plain "not a regular file" for the fallback.
std::string NotRegular(mode_t mode) {
    const std::string type = TypeOf(mode);
    return type.starts_with("not ") ? type : "is " + type + ", not a regular file";
}

// A write may take only part of the text: if 4 of 10 bytes go out, the view moves on by 4 and the
// loop offers the other 6. An interrupted write is tried again. On false, errno still holds the
// cause, which the caller must read before any other call; empty text succeeds without writing.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

std::size_t DataFile::Cap(Kind kind) {
    switch (kind) {
        case Kind::Settings: return 64 * KiB;
        case Kind::Simulation: return 64 * KiB;
        case Kind::Account: return 1 * MiB;
        case Kind::Key: return 64 * KiB;
        case Kind::Journal: return 64 * MiB;
        case Kind::Script: return 4 * MiB;
        case Kind::RemoteSource: return 1 * MiB;
    }
    // Reached only by a value outside the enumeration, which gets the smallest cap.
    return 64 * KiB;
}

const char* DataFile::KindName(Kind kind) {
    switch (kind) {
        case Kind::Settings: return "settings";
        case Kind::Simulation: return "simulation settings";
        case Kind::Account: return "store account";
        case Kind::Key: return "key";
        case Kind::Journal: return "journal";
        case Kind::Script: return "input script";
        case Kind::RemoteSource: return "remote source";
    }
    return "data";
}

DataFile::Text DataFile::Read(const std::filesystem::path& file, Kind kind) {
    Text result = Read(file, Cap(kind));
    // Only a refusal has a reason to extend. The error line was already composed without the kind,
    // so it is built again: a settings file of 70000 bytes ends as "is 70000 bytes, more than the
    // 65536 it may hold (settings file)".
    if (result.status == Text::Status::Refused) {
        result.reason += " (" + std::string(KindName(kind)) + " file)";
        result.error = Line(file, result.reason);
    }
    return result;
}

DataFile::Text DataFile::Read(const std::filesystem::path& file, std::size_t maxBytes) {
    Text result;
    const auto refuse = [&](const std::string& why) {
        result.status = Text::Status::Refused;
        result.reason = why;
        result.error = Line(file, why);
        return result;
    };
    // Non-blocking, so that opening a FIFO with no writer returns at once; it is refused below.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int why = errno;
        // ENOTDIR means that a parent in the path is not a directory, so the file cannot exist
        // either. The result still has its initial status, Missing.
        if (why == ENOENT || why == ENOTDIR) return result;  // Missing
        return refuse("cannot be opened: " + Errno(why));
    }
    // Asking the descriptor rather than the path ties the checks to the very file that is read,
    // even if the name is given to another one meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int why = errno;
        ::close(fd);
        return refuse("cannot be examined: " + Errno(why));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(NotRegular(info.st_mode));
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxBytes) {
        ::close(fd);
        return refuse("is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                      " it may hold");
    }
    // The size said what to expect; a file still growing is read only up to the cap.
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t have = 0;
    for (;;) {
        // A full buffer grows before the next read, since a read into no space returns 0 and would
        // pass for the end of the file. It may reach one byte past the cap, which tells a file at
        // the cap from a larger one: with a cap of 65536, a read that brings byte 65537 proves the
        // file too large, while 0 there accepts it.
        if (have == text.size()) {
            if (text.size() > maxBytes) break;
            text.resize(std::min(maxBytes + 1, text.size() + 4 * KiB));
        }
        const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int why = errno;
            ::close(fd);
            return refuse("cannot be read: " + Errno(why));
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (have > maxBytes) return refuse("grew to more than the " + std::to_string(maxBytes) + " bytes it may hold");
    // Cuts off the unused zero bytes, left by the last growth or by a file that shrank after it
    // was measured.
    text.resize(have);
    result.status = Text::Status::Ok;
    result.text = std::move(text);
    return result;
}

bool DataFile::Write(const std::filesystem::path& file, std::string_view text, WriteOptions options,
                     std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = Line(file, why);
        return false;
    };
    // The error code is not looked at: if the directory could not be made, the calls below fail
    // and give the reason.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Being in the same directory keeps both names on one file system, which the rename needs to
    // replace the old file in one step.
    const std::filesystem::path partial = file.string() + ".partial";
    // Whatever is in the fresh file's place (a leftover of a crash, a link) goes first: unlink removes a link,
    // not what it points at, and O_EXCL makes the file anew rather than open something put there since.
    if (::unlink(partial.c_str()) != 0 && errno != ENOENT) return fail("cannot be written: " + Errno(errno));
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          options.ownerOnly ? 0600 : 0666);
    if (fd < 0) return fail("cannot be written: " + Errno(errno));
    // The umask may leave more than asked for; an owner-only file is made so whatever it says.
    bool ok = !options.ownerOnly || ::fchmod(fd, 0600) == 0;
    // Holds the error of the first step that failed; later steps are skipped, except the close,
    // which must happen regardless and whose own error counts only if nothing failed before it.
    int why = ok ? 0 : errno;
    if (ok && !WriteAll(fd, text)) ok = false, why = errno;
    // The data must reach the disk before the rename, or a crash could leave the final name on a
    // file with missing contents.
    if (ok && ::fsync(fd) != 0) ok = false, why = errno;
    if (::close(fd) != 0 && ok) ok = false, why = errno;
    if (!ok) {
        ::unlink(partial.c_str());
        return fail("cannot be written: " + Errno(why));
    }
    if (::rename(partial.c_str(), file.c_str()) != 0) {
        // Saved before the unlink, which may change errno. The old file is still untouched here.
        why = errno;
        ::unlink(partial.c_str());
        return fail("cannot be written: " + Errno(why));
    }
    return true;
}

std::optional<std::filesystem::path> DataFile::SetAside(const std::filesystem::path& file, std::string* error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path aside;
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = n == 1 ? base : base + "-" + std::to_string(n);
        // Looks at the name itself without following it, so a link whose target is gone also
        // counts as taken.
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) break;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        if (error) *error = Line(file, "could not be moved aside: " + ec.message());
        return std::nullopt;
    }
    return aside;
}

int DataFile::OpenInPlace(const std::filesystem::path& file, Open how, WriteOptions options, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = Line(file, why);
        return -1;
    };
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // O_NOFOLLOW refuses a link; non-blocking so that a FIFO cannot hold the open; emptied only once it is
    // known to be a regular file.
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                      (how == Open::Append ? O_APPEND : 0);
    const int fd = ::open(file.c_str(), flags, options.ownerOnly ? 0600 : 0666);
    if (fd < 0) {
        const int why = errno;
        return fail(why == ELOOP ? "is a symbolic link; it is not written through" : "cannot be opened: " + Errno(why));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int why = errno;
        ::close(fd);
        return fail("cannot be examined: " + Errno(why));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(NotRegular(info.st_mode));
    }
    // Non-blocking mode was needed only for the open. The flags are read first and written back
    // without that one bit, so O_APPEND survives.
    const int status = ::fcntl(fd, F_GETFL);
    bool ok = status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
    // The mode given to open applies only to a file it creates, so an existing one is tightened
    // here, before the caller can write to it.
    if (ok && options.ownerOnly && (info.st_mode & 0777) != 0600) ok = ::fchmod(fd, 0600) == 0;
    if (ok && how == Open::Truncate) ok = ::ftruncate(fd, 0) == 0;
    if (!ok) {
        // Each step runs only if the previous one succeeded, so errno belongs to the one that
        // failed; it is taken before the close can change it.
        const int why = errno;
        ::close(fd);
        return fail("cannot be opened: " + Errno(why));
    }
    return fd;
}

}  // namespace engine
