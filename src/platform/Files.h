#pragma once
// The two folders the game knows: the read-only assets it ships with, and the writable
// data folder where the player's progress and the operator's settings live.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace coral {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system calls that a crash-safe replace is made of. Tests override one of them to fail
// and check that the old file survives whole.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int Open(const std::string& path);  // write-only, created, truncated; -1 on failure
    virtual bool Write(int fd, const char* data, std::size_t size);
    virtual bool Sync(int fd);
    virtual bool Close(int fd);
    virtual bool Rename(const std::string& from, const std::string& to);
    virtual bool SyncDir(const std::string& dir);
    virtual void Remove(const std::string& path);

    static FileOps& Posix();
};

// How far a save goes before it returns: Flushed survives a power cut (the file and the
// folder are flushed to the disk); Replaced is only ever the old file or the new one, for a
// file that a flushed record elsewhere already holds.
enum class Durability { Flushed, Replaced };

class DataFolder {
public:
    // The largest file a start reads: the game's own files are a few kilobytes, and anything
    // far larger stands in their place by mistake.
    static constexpr std::uintmax_t MAX_READ = 1U << 20U;

    explicit DataFolder(std::filesystem::path root, FileOps& ops = FileOps::Posix());

    const std::filesystem::path& Root() const { return m_Root; }
    std::filesystem::path PathOf(std::string_view name) const { return m_Root / std::string(name); }

    bool Exists(std::string_view name) const;
    // The whole file, or nothing when it is missing or cannot be read. Only a regular file (a
    // link to one counts) of at most MAX_READ bytes is read: a pipe or a device in its place is
    // never opened, so it can neither hang a start nor fill its memory.
    std::optional<std::string> ReadText(std::string_view name) const;
    // The file split at line feeds (a carriage return before one is dropped).
    std::optional<std::vector<std::string>> ReadLines(std::string_view name) const;

    // Replaces the file so that a crash at any moment leaves the old file or the new one,
    // never a torn mix: temporary file, flush to disk, rename over, flush the folder.
    // Throws FileError naming the file and the step that failed.
    void WriteText(std::string_view name, std::string_view text, Durability durability = Durability::Flushed);

    // The system calls its writes are made of: tests put a full disk, a failed rename or a
    // stop of the process at any step of any save in between.
    FileOps& Ops() const { return *m_pOps; }
    void SetOps(FileOps& ops) { m_pOps = &ops; }

    // The game's data folder. Until the platform sets it (--data-dir, or the system's
    // per-user folder) it is $CORAL_DATA_DIR or ~/.local/share/coral-reels.
    static DataFolder& Global();
    static void SetGlobalRoot(const std::filesystem::path& root);

private:
    std::filesystem::path m_Root;
    FileOps* m_pOps;
};

class AssetFolder {
public:
    explicit AssetFolder(std::filesystem::path root) : m_Root(std::move(root)) {}

    const std::filesystem::path& Root() const { return m_Root; }
    // The whole file; on failure nothing, and *error (if given) says why.
    std::optional<std::vector<std::uint8_t>> ReadAll(std::string_view name, std::string* error = nullptr) const;

    // The game's asset folder: --assets, $CORAL_ASSETS, or the one the build produced.
    static AssetFolder& Global();
    static void SetGlobalRoot(const std::filesystem::path& root);

private:
    std::filesystem::path m_Root;
};

}  // namespace coral
