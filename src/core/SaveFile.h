#pragma once
// The save file on disk. Writing never leaves a mix of old and new or an empty file: the text goes
// to a temporary file in the same folder, is flushed to the disk, then renamed over the save.
// A save that cannot be read is moved aside as "<name>.bad-<unix seconds>" and never overwritten.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/SaveCodec.h"
#include "core/UserData.h"
#include "platform/runtime/AtomicFile.h"

namespace Tavvik {

class SaveFile {
public:
    // The steps of a write, in order; the test hook may stop the writer right after any of them.
    using Step = Engine::AtomicFile::Step;
    // Returns true to stop the writer there, as a crash would (nothing is cleaned up).
    using StepHook = Engine::AtomicFile::StepHook;
    static void SetStepHook(StepHook p_hook);

    // Replaces the file's content with p_text. False (with a warning logged) when it failed; the
    // previous content then stands.
    static bool WriteAtomic(const std::string& p_path, std::string_view p_text);
    // The whole content, or nothing when there is no such file. Throws SaveFormatError when the
    // file exists but cannot be read.
    static std::optional<std::string> Read(const std::string& p_path);
    // Moves a bad save aside; returns the new name, or empty when that failed (a warning is
    // logged).
    static std::string KeepBadFile(const std::string& p_path);

    // The encrypted text of a record (what the file holds).
    static std::string Encode(const UserData& p_user, std::string_view p_key);
    // Reads an encrypted text into a record, field by field; throws SaveFormatError when it is
    // not a record at all.
    static SaveCodec::Problems Decode(std::string_view p_text, UserData& p_user,
                                      std::string_view p_key);

    enum class LoadResult { NoSave, Loaded, Repaired, Corrupt, Unreadable };
    // Loading: the file if it exists, else the key-value store's "save"; nothing when both are
    // empty. Each outcome but NoSave and Loaded logs one warning:
    // - Repaired: values of the wrong type start from their defaults (the damaged file is kept
    //   aside), values out of range are brought into range, the rest is loaded;
    // - Corrupt: the save does not decode; p_user stays as it was and the bad file is kept aside;
    // - Unreadable: the file may not be read (permissions); it is left in place, p_user stays as
    //   it was and Save refuses that path for the rest of the process.
    static LoadResult Load(UserData& p_user, const std::string& p_path, std::string_view p_key);
    // Writes the record and mirrors it in the key-value store; false when it was not written.
    static bool Save(const UserData& p_user, const std::string& p_path, std::string_view p_key);
    // False for a save that Load found unreadable: it is never replaced.
    static bool Writable(const std::string& p_path);

    static constexpr const char* KeychainKey = "save";

    // Back to what a fresh process starts with (a new session of the program).
    static void ResetSession();

private:
    static std::set<std::string>& ReadOnly();
};

} // namespace Tavvik
