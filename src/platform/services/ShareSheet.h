#pragma once
// The device's share sheet: hands a text and a picture file to whatever the player shares with.
// The game asks for a share once its picture is written; the sheet answers at once whether the
// share went through. On the desktop it is DesktopShareSheet; tests may put in their own.
#include <memory>
#include <string>

namespace Engine {

struct ShareResult {
    bool shared = false;
    std::string where; // where the picture went (a file path on the desktop)
    std::string error; // why nothing was shared
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Shares p_text with the picture at p_imagePath.
    virtual ShareResult Share(const std::string& p_text, const std::string& p_imagePath) = 0;

    // The sheet in use: the desktop one unless replaced.
    static ShareSheet& Current();
    // Replaces the sheet (nullptr puts the desktop one back).
    static void SetCurrent(std::unique_ptr<ShareSheet> p_sheet);
    // Shares made through Current() that went through, since start-up.
    static int SharesMade();
    static void ResetCount();

    // Current().Share, counted.
    static ShareResult ShareNow(const std::string& p_text, const std::string& p_imagePath);
};

} // namespace Engine
