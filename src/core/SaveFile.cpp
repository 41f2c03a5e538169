/*
 * Loads and saves the encrypted user record, with a file as the main copy and the key-value store
 * as a mirror. Loading reads the file, or the mirror when there is no file, decodes into a copy
 * and hands it over only on success; a file that fails is moved aside first. Paths that
 * permissions forbid reading go into a shared set, which saving consults before it writes. Load
 * therefore has to run before Save for that protection to work.
 */
#include "core/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/CryptoSystem.h"
#include "core/KeychainWrapper.h"
#include "core/SaveCodec.h"
#include "core/Utils.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SessionReset.h"

namespace Tavvik {
namespace {

std::string ErrorText() {
    return std::strerror(errno);
}

} // namespace

void SaveFile::SetStepHook(StepHook p_hook) {
    Engine::AtomicFile::SetStepHook(std::move(p_hook));
}

bool SaveFile::WriteAtomic(const std::string& p_path, std::string_view p_text) {
    std::error_code ignored;
    // A failure here needs no handling of its own: without the folder the write below fails and
    // gives the reason.
    std::filesystem::create_directories(std::filesystem::path(p_path).parent_path(), ignored);
    std::string reason;
    if (Engine::AtomicFile::Write(p_path, p_text, &reason))
        return true;
    Engine::Log::Warning("could not save " + p_path + " (" + reason +
                         "); the previous save is kept");
    return false;
}

std::optional<std::string> SaveFile::Read(const std::string& p_path) {
    int fd = ::open(p_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is a normal first start, not an error. Permission errors get their own
        // type because Load must leave such a file in place, while other failures let it be moved
        // aside.
        if (errno == ENOENT)
            return std::nullopt;
        if (errno == EACCES || errno == EPERM)
            throw SaveUnreadableError("the file cannot be opened (" + ErrorText() + ")");
        throw SaveFormatError("the file cannot be opened (" + ErrorText() + ")");
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before data arrived; the read is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The text is taken before close(), which may change errno.
            std::string reason = ErrorText();
            ::close(fd);
            throw SaveFormatError("the file cannot be read (" + reason + ")");
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::string SaveFile::KeepBadFile(const std::string& p_path) {
    const std::string base = p_path + ".bad-" + std::to_string(Utils::Timestamp());
    // The suffix separates copies made within the same second: for "save" at second 1000 the names
    // are "save.bad-1000", then "save.bad-1000-2".
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // link() never replaces an existing file, so an older bad copy is never overwritten.
        if (::link(p_path.c_str(), target.c_str()) == 0) {
            ::unlink(p_path.c_str());
            return target;
        }
        if (errno == EEXIST)
            continue;
        // Some file systems have no hard links: rename after checking the name is free.
        std::error_code error;
        if (std::filesystem::exists(target, error))
            continue;
        if (::rename(p_path.c_str(), target.c_str()) == 0)
            return target;
        break;
    }
    Engine::Log::Warning("could not keep the unreadable save " + p_path + " aside (" + ErrorText() +
                         ")");
    return {};
}

std::string SaveFile::Encode(const UserData& p_user, std::string_view p_key) {
    return CryptoSystem::Encryption(SaveCodec::ToJson(p_user), p_key);
}

SaveCodec::Problems SaveFile::Decode(std::string_view p_text, UserData& p_user,
                                     std::string_view p_key) {
    return SaveCodec::FromJson(CryptoSystem::Decryption(p_text, p_key), p_user);
}

SaveFile::LoadResult SaveFile::Load(UserData& p_user, const std::string& p_path,
                                    std::string_view p_key) {
    std::optional<std::string> input;
    bool fromFile = false;
    // Forgets an earlier refusal, so a file whose permissions have since been repaired can be
    // loaded and saved again.
    ReadOnly().erase(p_path);
    // SaveUnreadableError derives from SaveFormatError, so its handler must stay first; in the
    // other order a protected file would be moved aside as corrupt.
    try {
        input = Read(p_path);
        fromFile = input.has_value();
    } catch (const SaveUnreadableError& error) {
        // Not ours to read, so not ours to replace: the file stays as it is, and so does every
        // save it holds, and this session plays without saving.
        ReadOnly().insert(p_path);
        Engine::Log::Warning("the save " + p_path + " cannot be read (" + error.what() +
                             "); it is left as it is and this session plays without saving");
        return LoadResult::Unreadable;
    } catch (const SaveFormatError& error) {
        std::string kept = KeepBadFile(p_path);
        Engine::Log::Warning("the save " + p_path + " cannot be read (" + error.what() +
                             "); starting from a fresh record" +
                             (kept.empty() ? std::string() : ", the bad file is kept as " + kept));
        return LoadResult::Corrupt;
    }
    // The mirror is asked only when the file does not exist. An existing but empty file does not
    // fall back to it and ends as NoSave.
    if (!fromFile)
        input = KeychainWrapper::GetValue(KeychainKey);
    if (!input || input->empty())
        return LoadResult::NoSave;

    // Read into a copy: a save that fails half-way must not leave a half-filled record.
    UserData loaded = p_user;
    const std::string where = fromFile ? p_path : std::string("in the key-value store");
    SaveCodec::Problems problems;
    try {
        problems = Decode(*input, loaded, p_key);
    } catch (const SaveFormatError& error) {
        std::string kept = fromFile ? KeepBadFile(p_path) : std::string();
        Engine::Log::Warning("the save " + where + " is damaged (" + error.what() +
                             "); starting from a fresh record" +
                             (kept.empty() ? std::string() : ", the bad file is kept as " + kept));
        return LoadResult::Corrupt;
    }
    // Reached only when decoding did not throw; on the earlier returns the caller's record is
    // unchanged.
    p_user = std::move(loaded);
    if (problems.empty())
        return LoadResult::Loaded;
    // One bad value costs that value only; the file is kept aside all the same (the next save
    // replaces it), and one warning says what happened.
    auto join = [](const std::vector<std::string>& p_items) {
        std::string out;
        for (const std::string& item : p_items)
            out += (out.empty() ? "" : "; ") + item;
        return out;
    };
    std::string text = "the save " + where;
    if (!problems.damaged.empty()) {
        // Only wrong-typed values move the file, because their stored content would be lost with
        // the next save. Clamped values alone leave it in place, as the warning already quotes the
        // old numbers.
        std::string kept = fromFile ? KeepBadFile(p_path) : std::string();
        text += " has damaged values (" + join(problems.damaged) +
                "); they start from their defaults and everything else is kept" +
                (kept.empty() ? std::string() : ", the damaged file is kept as " + kept);
    }
    if (!problems.clamped.empty())
        text += std::string(problems.damaged.empty() ? "" : ";") +
                " has values out of range, brought back into range (" + join(problems.clamped) +
                ")";
    Engine::Log::Warning(text);
    return LoadResult::Repaired;
}

// The set is created on first use, so it exists whenever a caller needs it, whatever the order of
// static initialisation.
std::set<std::string>& SaveFile::ReadOnly() {
    static std::set<std::string> paths;
    return paths;
}

bool SaveFile::Writable(const std::string& p_path) {
    // Compares the path text exactly, so Save must be given the same spelling that Load was given.
    return !ReadOnly().count(p_path);
}

bool SaveFile::Save(const UserData& p_user, const std::string& p_path, std::string_view p_key) {
    // The load said so once: a save we may not read is never replaced.
    if (!Writable(p_path))
        return false;
    std::string text = Encode(p_user, p_key);
    bool written = WriteAtomic(p_path, text);
    // The mirror is updated even when the file write failed, and the result speaks for the file
    // alone. The next Load still prefers an existing file over this copy.
    KeychainWrapper::SetValue(text, KeychainKey);
    return written;
}

// A save the last session could not read is looked at afresh.
ENGINE_SESSION_RESET_OF(SaveFile) {
    ReadOnly().clear();
}

} // namespace Tavvik
