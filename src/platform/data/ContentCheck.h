#pragma once
// Checks a whole content folder the way the game would load it: every template and scene is built
// (nothing wakes: no Awake or OnEnable runs) and thrown away, every asset with a "type" is loaded.
// Needs a live Runtime. For CI and for authors: one message per broken file.
#include <string>
#include <vector>

namespace Engine::ContentCheck {
std::vector<std::string> All();
} // namespace Engine::ContentCheck
