#pragma once
// One game at a time writes to a data folder. The first instance holds a lock on it for its whole
// life; a second one, started on the same folder, says so once and moves to a private copy of the
// folder in the temporary folder: it reads the same save and plays, and nothing it writes can
// interleave with the first instance's files.
#include <string>

namespace Tavvik {

class DataFolderLock {
public:
    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Releases the lock; a private copy is removed.
    ~DataFolderLock();

    // Locks the persistent data folder, or moves this process to a private copy of it (and says
    // so on stderr) when another process holds the lock.
    void Take();

    bool shared() const { return !_copy.empty(); }

private:
    int _fd = -1;
    std::string _copy;
};

} // namespace Tavvik
