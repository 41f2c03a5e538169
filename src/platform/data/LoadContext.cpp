#include "platform/data/LoadContext.h"

#include "platform/data/Data.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {

std::string Escape(const std::string& p_segment) {
    std::string out;
    for (char ch : p_segment) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}

} // namespace

// ---- load context -----------------------------------------------------------------------------

std::string LoadContext::JsonPath() const {
    if (path.empty())
        return "/";
    std::string out;
    for (const auto& s : path)
        out += "/" + Escape(s);
    return out;
}

void LoadContext::Fail(const std::string& p_expected) const {
    throw ContentError(file, JsonPath(), p_expected);
}

void LoadContext::FailAt(const std::string& p_jsonPath, const std::string& p_expected) const {
    throw ContentError(file, p_jsonPath, p_expected);
}

namespace {

GameObject* FindFrom(GameObject* p_root, const std::vector<GameObject*>& p_tops,
                     const std::string& p_path, const std::string& p_context,
                     const LoadContext& c) {
    if (!p_path.empty() && p_path.front() == '/') {
        std::string rest = p_path.substr(1);
        std::string first = rest.substr(0, rest.find('/'));
        std::string below = rest.size() > first.size() ? rest.substr(first.size() + 1) : "";
        for (GameObject* top : p_tops) {
            if (!top || top->name != first)
                continue;
            if (below.empty())
                return top;
            if (Transform* t = top->transform()->Find(below))
                return t->gameObject();
        }
        c.FailAt(p_context,
                 "expected a path to an object of this file, but nothing is at \"" + p_path + "\"");
    }
    if (!p_root)
        c.FailAt(p_context,
                 "expected a path starting with \"/\": this object has no root to start from");
    if (p_path.empty())
        return p_root;
    if (Transform* t = p_root->transform()->Find(p_path))
        return t->gameObject();
    c.FailAt(p_context, "expected a path to an object below \"" + p_root->name +
                            "\", but it has no \"" + p_path + "\"");
}

} // namespace

GameObject* LoadContext::FindObject(const std::string& p_path, const std::string& p_context) const {
    return FindFrom(root, tops, p_path, p_context, *this);
}

void LoadContext::RunFixups() {
    while (!fixups.empty()) {
        auto batch = std::move(fixups);
        fixups.clear();
        for (auto& fix : batch)
            fix();
    }
}

Object* Detail::ResolveRef(const std::string& p_path, bool p_wantObject, bool p_wantTransform,
                           const std::function<bool(Object*)>& p_cast, GameObject* p_root,
                           const std::string& p_where, LoadContext& c) {
    auto hash = p_path.find('#');
    std::string objectPath = p_path.substr(0, hash);
    GameObject* object = FindFrom(p_root, c.tops, objectPath, p_where, c);
    if (p_wantObject) {
        if (hash != std::string::npos)
            c.FailAt(p_where,
                     "expected a path to an object, without \"#Type\" (\"" + objectPath + "\")");
        return object;
    }
    if (hash == std::string::npos) {
        if (p_wantTransform)
            return object->transform();
        for (const auto& comp : object->components())
            if (p_cast(comp.get()))
                return comp.get();
        c.FailAt(p_where, "expected a component of the field's type on \"" + object->name +
                              "\"; name it with \"" + p_path + "#Type\"");
    }
    std::string typeName = p_path.substr(hash + 1);
    const TypeInfo* type = Registry::Find(typeName);
    if (!type || !type->cast)
        c.FailAt(p_where,
                 "expected a registered component type after \"#\", not \"" + typeName + "\"");
    for (const auto& comp : object->components()) {
        if (!type->cast(comp.get()))
            continue;
        if (!p_cast(comp.get())) {
            std::string message = "expected a component of the field's type, but \"" + p_path;
            message += "\" is a ";
            message += typeName;
            c.FailAt(p_where, message);
        }
        return comp.get();
    }
    c.FailAt(p_where, "expected a " + typeName + " on \"" + object->name + "\" (\"" + p_path +
                          "\"), but it has none");
}

} // namespace Engine
