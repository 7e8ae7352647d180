#include "platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace coral {

std::unique_ptr<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::string* error) {
#if defined(__EMSCRIPTEN__)
    // A page has one live copy of its own (see the page's script); no file lock there.
    (void)folder;
    (void)error;
    return std::unique_ptr<FolderLock>(new FolderLock(-1));
#else
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / LOCK_FILE).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES)) {
        // A folder nobody may write to: no game can record in it, so none can move money there
        // either. The game starts and says on the cabinet that it cannot record.
        return std::unique_ptr<FolderLock>(new FolderLock(-1));
    }
    if (fd < 0) {
        if (error != nullptr) *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (error != nullptr)
            *error = why == EWOULDBLOCK ? "the data folder " + folder.string() + " is in use by another game; close that one first"
                                        : "cannot lock " + path + ": " + std::strerror(why);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
#endif
}

FolderLock::~FolderLock() {
#if !defined(__EMSCRIPTEN__)
    if (m_nFd >= 0) ::close(m_nFd);
#endif
}

}  // namespace coral
