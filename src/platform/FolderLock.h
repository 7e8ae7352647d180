#pragma once
// One game per data folder. The lock is a file of its own in the folder, held with flock for
// as long as the game runs; the kernel lets go of it when the process ends, however it ends,
// so a killed game never leaves the folder locked.
#include <filesystem>
#include <memory>
#include <string>

namespace coral {

class FolderLock {
public:
    static constexpr const char* LOCK_FILE = "coral.lock";
    // The lock, or nothing (and *error says why) when another game holds it or it cannot be taken.
    static std::unique_ptr<FolderLock> Take(const std::filesystem::path& folder, std::string* error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : m_nFd(fd) {}
    int m_nFd;
};

}  // namespace coral
