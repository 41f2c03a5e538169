/*
 * Guards the data folder with an flock on a file inside it, held from Take to the destructor. When
 * the lock cannot be had, Take copies the folder's entries to a new temporary one and points the
 * process there; the destructor removes that copy.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/UserData.h"
#include "platform/runtime/Application.h"

namespace fs = std::filesystem;

namespace Tavvik {

namespace {
constexpr const char* kLockName = ".tavvik.lock";
}

void DataFolderLock::Take() {
    const std::string folder = Engine::Application::persistentDataPath();
    const std::string lockPath = folder + "/" + kLockName;
    _fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // LOCK_NB makes flock fail at once rather than wait for the holder. On success _fd stays open,
    // because closing it gives up the lock.
    if (_fd >= 0 && ::flock(_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
    std::string pattern = (fs::temp_directory_path() / "tavvik-data-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "tavvik: cannot make a private data folder; nothing is saved\n");
        return;
    }
    // mkdtemp has put the real name over the Xs in pattern.
    _copy = pattern;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.path().filename() == kLockName)
            continue;
        fs::copy(entry.path(), fs::path(_copy) / entry.path().filename(),
                 fs::copy_options::recursive, ignored);
    }
    Engine::Application::SetPersistentDataPath(_copy);
    UserData::SetDataFolder(_copy);
    std::fprintf(stderr,
                 "tavvik: another Tavvik is using the data folder %s; this one plays on a copy and "
                 "writes nothing there\n",
                 folder.c_str());
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0)
        ::close(_fd);
    if (!_copy.empty()) {
        std::error_code ignored;
        fs::remove_all(_copy, ignored);
    }
}

} // namespace Tavvik
