#pragma once
// Replacing a file of the data folder whole. The bytes go to a temporary file beside it (a name of
// this process), are flushed to the disk, and the temporary file is renamed over the old one, so a
// reader finds the old content or the new, never half of either. A write that fails leaves the old
// file as it was and no temporary file behind, and says why.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class AtomicFile {
public:
    // The steps of a write, in order.
    enum class Step { Open, WritePart, Write, Flush, Close, Rename, SyncFolder };

    // Replaces p_path's content with p_bytes (the folder must exist). False when it
    // failed; p_error (when given) then says which step failed and why ("write: No space left on
    // device"), and the previous content stands.
    static bool Write(const std::string& p_path, std::string_view p_bytes,
                      std::string* p_error = nullptr);
    // The temporary name a write of p_path uses in this process.
    static std::string TemporaryName(const std::string& p_path);

    // For tests: the hook is asked right after each step and returns true to stop the writer
    // there, as a crash would (nothing is cleaned up).
    using StepHook = std::function<bool(Step)>;
    static void SetStepHook(StepHook p_hook);
    // For tests: every write fails at this step as on a full disk (ENOSPC); nullopt ends that.
    static void SetFailingStep(std::optional<Step> p_step);
};

} // namespace Engine
