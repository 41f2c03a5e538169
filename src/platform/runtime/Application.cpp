/*
 * Holds one data folder path for the whole process. The getter picks a default through the setter
 * on first use, so a path set earlier wins.
 */
#include "platform/runtime/Application.h"

#include <SDL.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Engine {

namespace {
std::string g_dataPath;
}

void Application::SetPersistentDataPath(const std::string& p_path) {
    std::error_code ec;
    std::filesystem::create_directories(p_path, ec);
    // What counts is whether the folder is there afterwards: one that already existed passes, and
    // ec only adds its reason to the message.
    if (!std::filesystem::is_directory(p_path))
        throw std::runtime_error("cannot create the data folder \"" + p_path + "\"" +
                                 (ec ? ": " + ec.message() : ""));
    g_dataPath = p_path;
}

const std::string& Application::persistentDataPath() {
    if (g_dataPath.empty()) {
        char* pref = SDL_GetPrefPath("Tavvik", "Tavvik");
        std::string path = pref ? pref : "./tavvik-data/";
        SDL_free(pref);
        // Drops one trailing slash: "./tavvik-data/" becomes "./tavvik-data".
        if (!path.empty() && path.back() == '/')
            path.pop_back();
        SetPersistentDataPath(path);
    }
    return g_dataPath;
}

} // namespace Engine
