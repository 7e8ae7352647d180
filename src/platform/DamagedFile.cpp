#include "platform/DamagedFile.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"

namespace coral {

namespace fs = std::filesystem;

bool DataFileExists(const DataFolder& folder, std::string_view name) {
    std::error_code ec;
    // A status we cannot even read counts as present: better a file kept aside than one lost.
    return fs::symlink_status(folder.PathOf(name), ec).type() != fs::file_type::not_found;
}

std::optional<std::string> ReadDataFile(const DataFolder& folder, std::string_view name) {
    try {
        return folder.ReadText(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// The first "<stem>.damaged-<n><extension>" no file has yet. A thousand earlier damaged copies
// means something else is wrong; give up rather than loop.
std::optional<std::string> FreeDamagedName(const DataFolder& folder, std::string_view name) {
    const fs::path file(std::string{name});
    const std::string stem = file.stem().string();
    const std::string ext = file.extension().string();
    for (int n = 1; n <= 1000; ++n) {
        std::string candidate = stem + ".damaged-" + std::to_string(n) + ext;
        std::error_code ec;
        if (fs::symlink_status(folder.PathOf(candidate), ec).type() == fs::file_type::not_found) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> KeepDamagedFile(const DataFolder& folder, std::string_view name) {
    const auto free = FreeDamagedName(folder, name);
    if (!free) return std::nullopt;
    const fs::path to = folder.PathOf(*free);
    std::error_code ec;
    fs::rename(folder.PathOf(name), to, ec);
    if (ec) return std::nullopt;
    FileOps::Posix().SyncDir(folder.Root().string());
    return to.string();
}

std::optional<std::string> CopyDamagedFile(DataFolder& folder, std::string_view name) {
    const auto text = ReadDataFile(folder, name);
    const auto free = FreeDamagedName(folder, name);
    if (!text || !free) return std::nullopt;
    try {
        folder.WriteText(*free, *text);
    } catch (const FileError&) {
        return std::nullopt;
    }
    return folder.PathOf(*free).string();
}

}  // namespace coral
