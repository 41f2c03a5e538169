/*
 * Keeps one share sheet for the process and a count of successful shares. ShareNow does the
 * counting, so calling Share directly on Current() leaves the count unchanged.
 */
#include "platform/services/ShareSheet.h"

#include "platform/runtime/SessionReset.h"
#include "platform/services/DesktopShareSheet.h"

namespace Engine {

namespace {
std::unique_ptr<ShareSheet>& Slot() {
    static std::unique_ptr<ShareSheet> sheet;
    return sheet;
}
int& Count() {
    static int count = 0;
    return count;
}
} // namespace

ShareSheet& ShareSheet::Current() {
    std::unique_ptr<ShareSheet>& sheet = Slot();
    if (!sheet)
        sheet = std::make_unique<DesktopShareSheet>();
    return *sheet;
}

// Destroys the previous sheet, so a reference kept from Current() ends here; after nullptr, the
// next Current() makes a desktop sheet.
void ShareSheet::SetCurrent(std::unique_ptr<ShareSheet> p_sheet) {
    Slot() = std::move(p_sheet);
}

int ShareSheet::SharesMade() {
    return Count();
}

void ShareSheet::ResetCount() {
    Count() = 0;
}

ShareResult ShareSheet::ShareNow(const std::string& p_text, const std::string& p_imagePath) {
    ShareResult result = Current().Share(p_text, p_imagePath);
    if (result.shared)
        ++Count();
    return result;
}

ENGINE_SESSION_RESET(ShareCount) {
    ShareSheet::ResetCount();
}

} // namespace Engine
