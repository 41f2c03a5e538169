#pragma once
// Sharing on a desktop: the picture is copied into the player's pictures folder under a name of
// its own, the text goes on the clipboard, and a short "Saved to ..." line shows on screen.
//
// The folder: the one given with --share-dir; else the XDG pictures folder's "Tavvik" subfolder
// (XDG_PICTURES_DIR, or its line in user-dirs.dirs), or ~/Pictures/Tavvik when none is defined.
// A headless run without --share-dir never writes into the home folder: it uses "shares" in the
// data folder.
#include <string>

#include "platform/services/ShareSheet.h"

namespace Engine {

class DesktopShareSheet final : public ShareSheet {
public:
    // The --share-dir folder ("" for the default folder).
    static void SetFolderOverride(const std::string& p_folder);
    static const std::string& FolderOverride();
    // The folder pictures are copied into, worked out now.
    static std::string Folder();
    // A file name in p_folder that nothing uses yet: "Tavvik <date> <time>.png", with " (2)",
    // " (3)", ... when that is taken.
    static std::string UniqueName(const std::string& p_folder);

    ShareResult Share(const std::string& p_text, const std::string& p_imagePath) override;
};

} // namespace Engine
