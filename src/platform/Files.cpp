/*
 * Reads whole files from the data and asset folders, and replaces data files by writing a
 * temporary one and renaming it over the old. Only the writing goes through the replaceable system
 * calls; reading uses the standard library directly. A failed read returns nothing, while a failed
 * save throws. The two global folders are built on first use, from the environment or a fallback,
 * and their roots can be changed later.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef CORAL_DEFAULT_ASSET_DIR
#define CORAL_DEFAULT_ASSET_DIR "assets"
#endif

namespace coral {

int FileOps::Open(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// A single write may take fewer bytes than asked, so the loop moves on by what was taken: of 10
// bytes, if 6 go first, data advances by 6 and 4 remain. Size 0 succeeds without a system call.
bool FileOps::Write(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileOps::Sync(int fd) { return ::fsync(fd) == 0; }
bool FileOps::Close(int fd) { return ::close(fd) == 0; }
bool FileOps::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileOps::SyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Flushing the folder is what makes a rename in it last; flushing the file covers only its
    // contents.
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void FileOps::Remove(const std::string& path) { ::unlink(path.c_str()); }

FileOps& FileOps::Posix() {
    static FileOps ops;
    return ops;
}

DataFolder::DataFolder(std::filesystem::path root, FileOps& ops) : m_Root(std::move(root)), m_pOps(&ops) {}

bool DataFolder::Exists(std::string_view name) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(name), ec);
}

std::optional<std::string> DataFolder::ReadText(std::string_view name) const {
    std::error_code ec;
    // Looks at the type before opening, since opening a pipe can block. Links are followed, and a
    // missing file ends here too.
    const auto status = std::filesystem::status(PathOf(name), ec);
    if (ec || status.type() != std::filesystem::file_type::regular) return std::nullopt;
    const auto size = std::filesystem::file_size(PathOf(name), ec);
    if (ec || size > MAX_READ) return std::nullopt;
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::vector<std::string>> DataFolder::ReadLines(std::string_view name) const {
    auto text = ReadText(name);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\n\nb\n" gives "a", "" and "b": a final line feed adds no empty line. An empty file
    // gives an empty list, unlike a missing one.
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void DataFolder::WriteText(std::string_view name, std::string_view text, Durability durability) {
    // An error here is not checked; if the folder is still missing, opening the temporary file
    // fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(m_Root, ec);
    const std::string target = PathOf(name).string();
    // In the same folder as the target, because a rename cannot cross file systems.
    const std::string temp = target + ".tmp";
    // Always throws, so the steps below never run on after a failure.
    auto fail = [&](const char* step) {
        std::string why = std::strerror(errno);
        m_pOps->Remove(temp);
        throw FileError("cannot save " + std::string(name) + " (" + step + "): " + why);
    };
    int fd = m_pOps->Open(temp);
    if (fd < 0) fail("create");
    if (!m_pOps->Write(fd, text.data(), text.size())) {
        m_pOps->Close(fd);
        fail("write");
    }
    // Must come before the rename, or a power cut could leave the new name on unwritten data.
    if (durability == Durability::Flushed && !m_pOps->Sync(fd)) {
        m_pOps->Close(fd);
        fail("flush");
    }
    if (!m_pOps->Close(fd)) fail("close");
    if (!m_pOps->Rename(temp, target)) fail("rename");
    // The new file is in place; a folder that will not flush only weakens durability.
    if (durability == Durability::Flushed) m_pOps->SyncDir(m_Root.string());
}

namespace {
std::filesystem::path DefaultDataRoot() {
    // A variable set to an empty string counts as unset and the next choice is tried. This one is
    // used as it stands; the next two get a subfolder.
    if (const char* dir = std::getenv("CORAL_DATA_DIR"); dir != nullptr && *dir != '\0') return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "coral-reels";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "coral-reels";
    return std::filesystem::current_path() / "coral-data";
}

std::filesystem::path DefaultAssetRoot() {
    if (const char* dir = std::getenv("CORAL_ASSETS"); dir != nullptr && *dir != '\0') return dir;
    return CORAL_DEFAULT_ASSET_DIR;
}
}  // namespace

DataFolder& DataFolder::Global() {
    static DataFolder folder(DefaultDataRoot());
    return folder;
}

// Changes the one shared object, so references already held see the new root, and its system calls
// stay as set.
void DataFolder::SetGlobalRoot(const std::filesystem::path& root) { Global().m_Root = root; }

// Has no size limit, unlike the data folder's reading, and leaves *error untouched on success.
std::optional<std::vector<std::uint8_t>> AssetFolder::ReadAll(std::string_view name, std::string* error) const {
    const auto path = m_Root / std::string(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = "cannot open " + path.string();
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error != nullptr) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

AssetFolder& AssetFolder::Global() {
    static AssetFolder folder(DefaultAssetRoot());
    return folder;
}

void AssetFolder::SetGlobalRoot(const std::filesystem::path& root) { Global().m_Root = root; }

}  // namespace coral
