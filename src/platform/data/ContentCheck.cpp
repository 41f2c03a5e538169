/*
 * Loads or builds the content and gathers what goes wrong as messages. All runs the registered
 * checks in the order they were added, then assets, templates and scenes; Try turns exceptions
 * into messages and AddNew drops those that follow from an error already listed.
 */
#include "platform/data/ContentCheck.h"

#include <algorithm>
#include <filesystem>

#include "platform/data/Instantiate.h"
#include "platform/data/Layers.h"
#include "platform/data/Resources.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

std::vector<ContentCheck::Check>& Checks() {
    // Built on first use, so Add also works from a static initialiser in another file.
    static std::vector<ContentCheck::Check> checks;
    return checks;
}

} // namespace

bool ContentCheck::Add(Check p_check) {
    Checks().push_back(std::move(p_check));
    // The constant result lets a static variable's initialiser do the registering.
    return true;
}

std::vector<std::string> ContentCheck::FileNames(const std::string& p_folder,
                                                 const std::string& p_extension) {
    std::vector<std::string> names;
    fs::path dir = Resources::ContentRoot() / p_folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return names;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != p_extension)
            continue;
        std::string rel = fs::relative(it->path(), dir).generic_string();
        // Names keep their subfolder and lose the extension: "ui/menu.json" becomes "ui/menu".
        names.push_back(rel.substr(0, rel.size() - p_extension.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ContentCheck::Try(std::vector<std::string>& p_errors, const std::function<void()>& p_check) {
    try {
        p_check();
    } catch (const std::exception& e) {
        // Files are named as the content folder names them, wherever that folder is.
        std::string text = e.what();
        // Joining with an empty name adds the trailing separator, so what is left of a path is
        // relative.
        const std::string root = (Resources::ContentRoot() / "").string();
        for (auto at = text.find(root); at != std::string::npos; at = text.find(root, at))
            text.erase(at, root.size());
        p_errors.push_back(std::move(text));
    }
}

void ContentCheck::AddNew(std::vector<std::string>& p_errors, std::vector<std::string> p_more) {
    auto fileOf = [](const std::string& p_message) {
        return p_message.substr(0, p_message.find(':'));
    };
    for (std::string& message : p_more) {
        // The text before an error's first colon is taken as its file. After "materials/a.json:
        // bad", a message "scenes/b.json: materials/a.json: bad" is dropped, and so is a second
        // message about the same file.
        bool known = std::any_of(p_errors.begin(), p_errors.end(), [&](const std::string& e) {
            return message.find(fileOf(e)) != std::string::npos;
        });
        if (!known)
            p_errors.push_back(std::move(message));
    }
}

std::vector<std::string> ContentCheck::All() {
    std::vector<std::string> errors;
    // The files others are made of go first (materials, atlases, language files, assets), so
    // that what uses them is reported only when it is broken itself.
    for (const Check& check : Checks()) {
        std::vector<std::string> found;
        // A check may add messages to found itself; if it throws, the exception's text joins them.
        Try(found, [&] { check(found); });
        AddNew(errors, std::move(found));
    }
    std::vector<std::string> found;
    Try(found, [] { Layers::NameToLayer("Default"); });
    for (const std::string& name : FileNames("assets", ".json")) {
        Try(found, [&] {
            const Json& json = Resources::LoadJson(Resources::AssetFile(name));
            // Each file must at least load as JSON; just objects with a "type" are also loaded as
            // assets.
            if (json.is_object() && json.contains("type"))
                Resources::LoadAsset(name, nullptr, true);
        });
    }
    AddNew(errors, std::move(found));
    found.clear();
    for (const std::string& name : FileNames("templates", ".json"))
        Try(found, [&] { Detail::BuildAndDiscard(Resources::TemplateFile(name)); });
    AddNew(errors, std::move(found));
    found.clear();
    for (const std::string& name : FileNames("scenes", ".json"))
        Try(found, [&] { Detail::BuildAndDiscard(Resources::SceneFile(name)); });
    AddNew(errors, std::move(found));
    return errors;
}

} // namespace Engine
