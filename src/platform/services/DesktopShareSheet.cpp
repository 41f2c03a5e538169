/*
 * Saves a shared picture as a new file in a folder chosen from the override, the run mode and the
 * environment, then puts the text on the clipboard. Share checks the source, makes the folder,
 * picks a free name and writes the copy, in that order, and stops at the first step that fails.
 * Failures are logged, shown on screen and returned in the result. The folder is worked out anew
 * on each call, so a changed override takes effect at the next share.
 */
#include "platform/services/DesktopShareSheet.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/runtime/Application.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/services/ScreenMessage.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

std::string& Override() {
    static std::string folder;
    return folder;
}

// An unset variable and an empty one look the same to callers, and a null pointer never reaches
// std::string.
std::string Env(const char* p_name) {
    const char* value = std::getenv(p_name);
    return value ? value : "";
}

// The pictures folder of user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures".
std::string PicturesFromUserDirs(const std::string& p_home) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !p_home.empty())
        config = p_home + "/.config";
    if (config.empty())
        return "";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        // Leading blanks are allowed, but the key must come right after them, so a line commented
        // out with # doesn't match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        // With home /home/user, "$HOME/Bilder" loses its quotes and becomes /home/user/Bilder.
        // Only a leading $HOME is replaced; other variables are left as text.
        std::string value = line.substr(start + key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value.replace(0, 5, p_home);
        // A relative or empty entry means "no pictures folder" (the home folder itself).
        if (value.empty() || value.front() != '/' || fs::path(value) == fs::path(p_home))
            return "";
        // The first matching line decides; later ones aren't read.
        return value;
    }
    return "";
}

} // namespace

void DesktopShareSheet::SetFolderOverride(const std::string& p_folder) {
    Override() = p_folder;
}

const std::string& DesktopShareSheet::FolderOverride() {
    return Override();
}

std::string DesktopShareSheet::Folder() {
    // Used exactly as given, without the subfolder added below, and it wins over the headless
    // rule.
    if (!Override().empty())
        return Override();
    if (Application::isHeadless)
        return Application::persistentDataPath() + "/shares";
    const std::string home = Env("HOME");
    std::string pictures = Env("XDG_PICTURES_DIR");
    if (pictures.empty())
        pictures = PicturesFromUserDirs(home);
    if (pictures.empty()) {
        if (home.empty()) // no home to speak of: keep the pictures with the game's data
            return Application::persistentDataPath() + "/shares";
        pictures = home + "/Pictures";
    }
    return pictures + "/Tavvik";
}

std::string DesktopShareSheet::UniqueName(const std::string& p_folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "Tavvik %Y-%m-%d %H-%M-%S", &local);
    std::error_code ec;
    std::string name = std::string(stamp) + ".png";
    // The stamp counts whole seconds, so a second share within the same second gets " (2)". If the
    // check itself fails, exists returns false and the loop ends with the current name.
    for (int n = 2; fs::exists(fs::path(p_folder) / name, ec); ++n)
        name = std::string(stamp) + " (" + std::to_string(n) + ").png";
    return name;
}

ShareResult DesktopShareSheet::Share(const std::string& p_text, const std::string& p_imagePath) {
    ShareResult result;
    // Gives every failure the same log line, screen message and filled-in error; the callers
    // return its value at once.
    auto fail = [&](const std::string& p_why) {
        result.error = p_why;
        Log::Error("Share: " + p_why);
        ScreenMessage::Show("Could not save the picture");
        return result;
    };
    std::error_code ec;
    if (!fs::is_regular_file(p_imagePath, ec))
        return fail("no picture to share at \"" + p_imagePath + "\"");
    const std::string folder = Folder();
    fs::create_directories(folder, ec);
    // Tests the folder itself, because create_directories also returns false when the folder was
    // already there.
    if (!fs::is_directory(folder, ec))
        return fail("cannot make the folder \"" + folder + "\"" + (ec ? ": " + ec.message() : ""));
    const fs::path target = fs::path(folder) / UniqueName(folder);
    // Written whole beside its final name and renamed, so nobody ever finds half a picture there.
    std::ifstream in(p_imagePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Streaming a buffer that yields no characters sets the fail bit, so an empty picture file is
    // refused here too.
    if (!in.is_open() || !bytes)
        return fail("cannot read the picture \"" + p_imagePath + "\"");
    std::string reason;
    if (!AtomicFile::Write(target.string(), bytes.str(), &reason))
        return fail("cannot write \"" + target.string() + "\": " + reason);
    // The picture is already saved by now, so a clipboard failure is only logged and the share
    // still counts as done.
    if (SDL_SetClipboardText(p_text.c_str()) != 0)
        Log::Message(std::string("Share: the text is not on the clipboard: ") + SDL_GetError());
    result.shared = true;
    result.where = target.string();
    Log::Message("Shared \"" + p_text + "\" with " + result.where);
    ScreenMessage::Show("Saved to " + result.where);
    return result;
}

} // namespace Engine
