#pragma once
// Where a file being loaded stands: its path for messages, and the references to resolve once
// the whole tree exists.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::ordered_json;
class Component;
class GameObject;
class Transform;

// State of one file being loaded: where we are (for messages) and references to resolve at the end.
class LoadContext {
public:
    explicit LoadContext(std::string p_file) : file(std::move(p_file)) {}
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    std::string file;
    std::vector<std::string> path; // JSON path segments
    GameObject* root = nullptr;    // object that Ref paths start from (the file's root object)
    std::vector<GameObject*> tops; // the file's top-level objects, for "/Name/..." paths
    GameObject* self = nullptr;    // object whose component is being read
    // Deferred work: Ref paths are resolved once the whole tree exists.
    std::vector<std::function<void()>> fixups;

    std::string JsonPath() const;
    [[noreturn]] void Fail(const std::string& p_expected) const;
    [[noreturn]] void FailAt(const std::string& p_jsonPath, const std::string& p_expected) const;
    // Resolves the object part of a reference path ("Child/Grandchild", "" for the root,
    // "/Top/Child" from the file's top level). Fails with p_context as the JSON path if missing.
    GameObject* FindObject(const std::string& p_path, const std::string& p_context) const;
    // Runs (and clears) the deferred fixups, including those they add.
    void RunFixups();

    struct Segment {
        LoadContext& ctx;
        Segment(LoadContext& c, std::string s) : ctx(c) { ctx.path.push_back(std::move(s)); }
        ~Segment() { ctx.path.pop_back(); }
        Segment(const Segment&) = delete;
        Segment& operator=(const Segment&) = delete;
    };
};

} // namespace Engine
