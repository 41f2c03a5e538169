#pragma once
// Checks a whole content folder the way the game would load it: every template and scene is built
// (nothing wakes: no Awake or OnEnable runs) and thrown away, every asset with a "type" is loaded,
// and every kind that lives above this layer (materials, atlases, language files) checks its own
// files through a check it adds. Needs a live Runtime. For CI, authors and `--check-content`: one
// message per broken file.
#include <functional>
#include <string>
#include <vector>

namespace Engine::ContentCheck {

// A check adds one message per broken file to p_errors; it never throws.
using Check = std::function<void(std::vector<std::string>& p_errors)>;
// Adds a check run by All (after the built-in ones, in the order added). Returns true, so it can
// initialise a static.
bool Add(Check p_check);

std::vector<std::string> All();

// Names of the files with p_extension under a folder of the content root, relative to that folder
// and without the extension, in order.
std::vector<std::string> FileNames(const std::string& p_folder, const std::string& p_extension);

// One message per broken file: adds the messages of p_more that name no file p_errors already
// reports (a template that fails because a material it uses is broken says nothing new).
void AddNew(std::vector<std::string>& p_errors, std::vector<std::string> p_more);

// Runs p_check, turning whatever it throws into one message in p_errors.
void Try(std::vector<std::string>& p_errors, const std::function<void()>& p_check);

} // namespace Engine::ContentCheck
