#include "platform/data/ContentCheck.h"

#include <algorithm>
#include <filesystem>

#include "platform/data/Instantiate.h"
#include "platform/data/Layers.h"
#include "platform/data/Resources.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

// Names of the JSON files under a folder of the content root, without ".json", in order.
std::vector<std::string> JsonNames(const std::string& p_folder) {
    std::vector<std::string> names;
    fs::path dir = Resources::ContentRoot() / p_folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return names;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json")
            continue;
        std::string rel = fs::relative(it->path(), dir).generic_string();
        names.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
}

template <class F> void Try(std::vector<std::string>& p_errors, F p_check) {
    try {
        p_check();
    } catch (const ContentError& e) {
        p_errors.push_back(e.what());
    } catch (const std::exception& e) {
        p_errors.push_back(e.what());
    }
}

} // namespace

std::vector<std::string> ContentCheck::All() {
    std::vector<std::string> errors;
    Try(errors, [] { Layers::NameToLayer("Default"); });
    for (const std::string& name : JsonNames("assets")) {
        Try(errors, [&] {
            const Json& json = Resources::LoadJson(Resources::AssetFile(name));
            if (json.is_object() && json.contains("type"))
                Resources::LoadAsset(name, nullptr, true);
        });
    }
    for (const std::string& name : JsonNames("templates"))
        Try(errors, [&] { Detail::BuildAndDiscard(Resources::TemplateFile(name)); });
    for (const std::string& name : JsonNames("scenes"))
        Try(errors, [&] { Detail::BuildAndDiscard(Resources::SceneFile(name)); });
    return errors;
}

} // namespace Engine
