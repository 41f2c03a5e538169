#pragma once
// Scenes from content/scenes/NAME.json: {"objects": [ ...objects or template copies... ]}, each
// entry written as in a template (see Instantiate.h), for instance
//   { "template": "Bird", "position": [-1, 2, 0], "overrides": { "Bird": { "m_delay": 0.1 } } }
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class SceneLoader {
public:
    // Makes Runtime::LoadScene build scenes from content/scenes (done at start-up; tests call it
    // again after replacing the runtime's scene builder).
    static void Install();
    // Builds scenes/NAME.json into the current scene and activates it; throws ContentError for a
    // missing or broken scene, leaving nothing of it behind. Returns the scene's root objects.
    static std::vector<GameObject*> Build(const std::string& p_name);
    static bool Exists(const std::string& p_name);
};

} // namespace Engine
