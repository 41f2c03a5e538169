/*
 * Builds named scenes from their JSON files and hooks that into Runtime through two callbacks, set
 * during static initialisation and again on each Install call.
 */
#include "platform/data/SceneLoader.h"

#include "platform/data/Data.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"

namespace Engine {

void SceneLoader::Install() {
    Runtime::sceneBuilder = [](const std::string& p_name) { Build(p_name); };
    Runtime::sceneExists = [](const std::string& p_name) { return Exists(p_name); };
}

bool SceneLoader::Exists(const std::string& p_name) {
    return Resources::IsSafeName(p_name) && Resources::Exists(Resources::SceneFile(p_name));
}

std::vector<GameObject*> SceneLoader::Build(const std::string& p_name) {
    std::string file = Resources::SceneFile(p_name);
    // Checks the bare name, since the "scenes/" prefix in file would hide an absolute path: "/x"
    // becomes "scenes//x.json". It must precede Resources::Exists, so that a refused name and a
    // missing scene give different errors.
    if (!Resources::IsSafeName(p_name))
        throw ContentError(
            file, "",
            "expected a scene name inside the content folder (absolute paths and \"..\" are "
            "refused)");
    if (!Resources::Exists(file))
        throw ContentError(file, "",
                           "expected an existing file (there is no scene \"" + p_name + "\")");
    return Detail::BuildSceneFile(file);
}

namespace {
// Installed as soon as this file is part of the program.
const bool g_installed = [] {
    SceneLoader::Install();
    return true;
}();
} // namespace

} // namespace Engine
