/*
 * Replaces a file by writing a temporary one in the same folder, flushing it and renaming it into
 * place. Each step of Write first asks whether a failure is injected, then does the real work,
 * then lets the hook stop the writer. Failures go through one cleanup path, while a stop by the
 * hook returns at once and leaves things as they are. The hook and the failing step are
 * process-wide state, read when a write begins.
 */
#include "platform/runtime/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Engine {
namespace {

AtomicFile::StepHook& Hook() {
    static AtomicFile::StepHook hook;
    return hook;
}

std::optional<AtomicFile::Step>& FailingStep() {
    static std::optional<AtomicFile::Step> step;
    return step;
}

bool WriteAll(int p_fd, const char* p_data, std::size_t p_size) {
    while (p_size > 0) {
        ssize_t n = ::write(p_fd, p_data, p_size);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked: if 3 of 10 go out, the next pass offers the
        // remaining 7.
        p_data += n;
        p_size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& p_path) {
    std::filesystem::path folder = std::filesystem::path(p_path).parent_path();
    // A bare name such as "save.dat" has no parent path; "." makes the later folder flush open the
    // current directory.
    return folder.empty() ? "." : folder.string();
}

} // namespace

void AtomicFile::SetStepHook(StepHook p_hook) {
    Hook() = std::move(p_hook);
}

void AtomicFile::SetFailingStep(std::optional<Step> p_step) {
    FailingStep() = p_step;
}

std::string AtomicFile::TemporaryName(const std::string& p_path) {
    // One name per process: two writers never share, let alone interleave, one file.
    return p_path + ".tmp-" + std::to_string(::getpid());
}

bool AtomicFile::Write(const std::string& p_path, std::string_view p_bytes, std::string* p_error) {
    const StepHook& hook = Hook();
    const std::optional<Step> failing = FailingStep();
    const std::string folder = FolderOf(p_path);
    const std::string temp = TemporaryName(p_path);

    int fd = -1;
    auto fail = [&](const char* p_what) {
        // errno is read first, because close and unlink below may overwrite it.
        const std::string reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        if (p_error)
            *p_error = std::string(p_what) + ": " + reason;
        return false;
    };
    // A step that a test makes fail, as on a full disk.
    auto injected = [&](Step p_step) {
        // An empty optional differs from each step, so without an injected failure the real call
        // runs.
        if (failing != p_step)
            return false;
        errno = ENOSPC;
        return true;
    };
    auto stopAfter = [&](Step p_step) { return hook && hook(p_step); };

    if (!injected(Step::Open))
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("open");
    if (stopAfter(Step::Open))
        return false;
    // Two parts give the hook a point where the temporary file is incomplete: 5 bytes are written
    // as 2 and then 3.
    const std::size_t half = p_bytes.size() / 2;
    if (injected(Step::WritePart) || !WriteAll(fd, p_bytes.data(), half))
        return fail("write");
    if (stopAfter(Step::WritePart))
        return false;
    if (injected(Step::Write) || !WriteAll(fd, p_bytes.data() + half, p_bytes.size() - half))
        return fail("write");
    if (stopAfter(Step::Write))
        return false;
    // The content has to reach the disk before the rename; otherwise a power cut could leave the
    // final name pointing at data that was never stored.
    if (injected(Step::Flush) || ::fsync(fd) != 0)
        return fail("flush");
    if (stopAfter(Step::Flush))
        return false;
    const int closed = injected(Step::Close) ? -1 : ::close(fd);
    if (closed != 0)
        return fail("close");
    // The descriptor is closed now; clearing it keeps a failed rename from closing that number a
    // second time.
    fd = -1;
    if (stopAfter(Step::Close))
        return false;
    if (injected(Step::Rename) || ::rename(temp.c_str(), p_path.c_str()) != 0)
        return fail("rename");
    if (stopAfter(Step::Rename))
        return false;
    // The rename itself reaches the disk once the folder is flushed; the new content is in place
    // already, so a folder that cannot be flushed fails nothing.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    // A stop here reports false although the new content is already in place.
    return !stopAfter(Step::SyncFolder);
}

} // namespace Engine
