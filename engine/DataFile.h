#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reading and writing the small files of the player's data directory (settings, simulation settings, the
// store's account and key, journals) and of the command line (input scripts, remote sources). Anyone who can
// write there can put anything in a file's place: a FIFO that never answers, a device that never ends, a file
// of gigabytes, a link to some other file. So a read takes only a regular file whose size is within the cap
// of its kind, checked before a byte is read, and a write never follows a link.
class DataFile {
public:
    // What a file holds decides how large it may be. Each cap is far above what the game itself writes.
    enum class Kind {
        Settings,      // settings/*.json: a few keys
        Simulation,    // simulation/*.json: a few dozen numbers and words
        Account,       // the store's account: a few purchases, each with its signed receipt
        Key,           // a PEM key
        Journal,       // one journal file as written, before it is rotated
        Script,        // an input script
        RemoteSource,  // a remote configuration body
    };
    static std::size_t Cap(Kind kind);
    static const char* KindName(Kind kind);

    struct Text {
        enum class Status { Ok, Missing, Refused };
        Status status = Status::Missing;
        std::string text;
        // For Refused: one line naming the file and what is wrong with it ("<file>: <reason>"), and the reason.
        std::string error;
        std::string reason;
        explicit operator bool() const { return status == Status::Ok; }
    };

    // The whole file, when it is a regular file (a link to one counts) of at most Cap(kind) bytes. A file that
    // is not there is Missing (no error); anything else that cannot be had is Refused, with the reason. Never
    // blocks on a FIFO or a device, and never reads more than the cap.
    static Text Read(const std::filesystem::path& file, Kind kind);
    static Text Read(const std::filesystem::path& file, std::size_t maxBytes);

    struct WriteOptions {
        // Made readable and writable by its owner only, whatever the umask (secrets, purchase tokens).
        bool ownerOnly = false;
    };
    // Written whole to a fresh file beside it and renamed over it, so that a crash leaves the old text or the
    // new one and a link in the way (at the file or at the fresh one) is replaced, never followed. The parent
    // directory is made when missing. False, with one line naming the file and the reason in *error.
    static bool Write(const std::filesystem::path& file, std::string_view text, WriteOptions options,
                      std::string* error);
    static bool Write(const std::filesystem::path& file, std::string_view text, std::string* error) {
        return Write(file, text, WriteOptions{}, error);
    }

    // Moves a damaged file out of the way, to <file>.damaged-<date>-<time> (with -2, -3... when that is
    // taken), so that what it held is kept for a person to look at. The new name, or nothing with the reason
    // in *error.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string* error);

    // How a file that stays in place (a journal, a trace, a lock) is opened: its contents kept where they
    // are, written after, or emptied.
    enum class Open { Keep, Append, Truncate };
    // A descriptor, read and write, for such a file: never through a link, never a FIFO or a device, made
    // when missing (owner-only when asked, an existing one then made so too). The caller closes it. -1, with
    // one line naming the file and the reason in *error, when it cannot be opened so.
    static int OpenInPlace(const std::filesystem::path& file, Open how, WriteOptions options, std::string* error);
};

}  // namespace engine
