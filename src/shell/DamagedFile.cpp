#include "shell/DamagedFile.h"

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

std::optional<std::string> KeepDamagedFile(const DataFolder& folder, std::string_view name) {
    const fs::path from = folder.PathOf(name);
    const fs::path file(std::string{name});
    const std::string stem = file.stem().string();
    const std::string ext = file.extension().string();
    // A thousand earlier damaged copies means something else is wrong; give up rather than loop.
    for (int n = 1; n <= 1000; ++n) {
        const fs::path to = folder.PathOf(stem + ".damaged-" + std::to_string(n) + ext);
        std::error_code ec;
        if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) continue;
        fs::rename(from, to, ec);
        if (ec) return std::nullopt;
        FileOps::Posix().SyncDir(folder.Root().string());
        return to.string();
    }
    return std::nullopt;
}

}  // namespace coral
