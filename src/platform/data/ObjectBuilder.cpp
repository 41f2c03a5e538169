// The object builder behind Instantiate and scene loading: it reads a template or scene file into
// objects, components and fields, applies the overrides of nested copies, wires references once
// the tree stands, and on broken content takes away everything it made. The public calls that
// place a copy are in Instantiate.cpp.
#include "platform/data/Instantiate.h"

#include <algorithm>
#include <unordered_map>

#include "platform/data/Layers.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {

// Build refuses a key that is missing from this list, so a misspelled key fails at its own path
// instead of being ignored. A new object key has to be added here as well as read below.
const std::vector<std::string> kObjectKeys = {"name",     "layer",    "tag",      "active",
                                              "position", "rotation", "scale",    "components",
                                              "children", "template", "overrides"};
// The keys that a "Child#GameObject" override may set. The structural keys (components, children,
// template, overrides) are left out, so an override can change an object's properties but cannot
// add to its tree.
const std::vector<std::string> kPropertyKeys = {"name",     "layer",    "tag",  "active",
                                                "position", "rotation", "scale"};

std::string Quoted(const std::vector<std::string>& p_names) {
    std::vector<std::string> q;
    q.reserve(p_names.size());
    for (const auto& n : p_names)
        q.push_back("\"" + n + "\"");
    return Detail::JoinNames(q);
}

// The template each copy was made from (TemplateOf). An address can come back as another object,
// so an entry counts only while the object it was made for lives.
struct Origin {
    // Weak, so the table never keeps the token alive. TemplateOf compares it with the token of the
    // object that now has the address.
    std::weak_ptr<void> life;
    std::string templateName;
};

// A local static is built on first use, so callers need not care about the order in which static
// objects start up.
std::unordered_map<const GameObject*, Origin>& Origins() {
    static std::unordered_map<const GameObject*, Origin> origins;
    return origins;
}

// A later call for the same object replaces the name. If template A is itself a copy of B, the
// object is first recorded under B while A is built and then under A, so the outermost name is the
// one that stays.
void Remember(GameObject* p_object, std::string p_template) {
    auto& origins = Origins();
    static size_t purgeAt = 256;
    // Dead entries are swept only when the table reaches the threshold, which then moves to twice
    // the survivors and never below 256. With 200 survivors the next sweep comes at 400 entries,
    // with 100 at 256, so the cost of sweeping stays small per call.
    if (origins.size() >= purgeAt) {
        for (auto it = origins.begin(); it != origins.end();)
            it = it->second.life.expired() ? origins.erase(it) : std::next(it);
        purgeAt = std::max<size_t>(256, origins.size() * 2);
    }
    origins[p_object] = {p_object->LifeToken(), std::move(p_template)};
}

class Builder {
public:
    std::vector<Ref<GameObject>>
        created;                    // objects made without a parent of this build, for clean-up
    std::vector<std::string> stack; // templates being built, against a template that holds itself

    // Destroys everything this build made (broken content: nothing half-built stays).
    void DestroyCreated() {
        // A root may already be gone by now, so each reference is tested before use. Children need
        // no entry in the list because they go with their root.
        for (auto& r : created)
            if (r)
                DestroyImmediate(r.Get());
        created.clear();
    }

    // Each template gets a context of its own, so messages name its file and its reference paths
    // start at its root. Its fixups run before the return, which means the copy's inner references
    // are wired before the enclosing Build applies its own keys and overrides. Work that those
    // defer goes to the outer context and runs later.
    GameObject* BuildTemplate(const std::string& p_name, Transform* p_parent, bool p_top) {
        const Json& json = Resources::Template(p_name);
        stack.push_back(p_name);
        // The destructor takes the name off on an exception as well, so the stack holds just the
        // templates still under construction. Two sibling copies of one template are therefore
        // fine: the first is popped before the second begins.
        struct Pop {
            std::vector<std::string>& s;
            ~Pop() { s.pop_back(); }
        } pop{stack};
        LoadContext ctx(Resources::TemplateFile(p_name));
        GameObject* root = Build(json, p_parent, ctx, p_top, true);
        ctx.RunFixups();
        return root;
    }

    // Makes the object, or copies it from a template, then applies properties, components,
    // children and overrides in that order. Keys given here win over what the copy brought along,
    // and components and children are added to those it already has. p_top records the new object
    // for clean-up; p_fileRoot makes it the start of reference paths.
    GameObject* Build(const Json& j, Transform* p_parent, LoadContext& ctx, bool p_top,
                      bool p_fileRoot) {
        if (!j.is_object())
            ctx.Fail("expected an object such as {\"name\": \"Bird\", \"components\": [...]}");
        for (const auto& [key, value] : j.items()) {
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) != kObjectKeys.end())
                continue;
            LoadContext::Segment seg(ctx, key);
            ctx.Fail("expected one of the object keys " + Quoted(kObjectKeys));
        }
        GameObject* obj = nullptr;
        std::string templateName;
        if (auto t = j.find("template"); t != j.end()) {
            LoadContext::Segment seg(ctx, "template");
            if (!t->is_string() || t->get_ref<const std::string&>().empty())
                ctx.Fail("expected the name of a template");
            templateName = t->get<std::string>();
            if (!Resources::IsSafeName(templateName))
                ctx.Fail("expected a template name inside the content folder (absolute paths and "
                         "\"..\" are refused)");
            if (!Resources::HasTemplate(templateName))
                ctx.Fail("expected the name of a template, but there is no " +
                         Resources::TemplateFile(templateName));
            // Must come before BuildTemplate, which would otherwise recurse without end. If A
            // holds B and B asks for A again, the message shows the chain A > B > A.
            if (std::find(stack.begin(), stack.end(), templateName) != stack.end()) {
                std::string chain;
                for (const auto& s : stack)
                    chain += s + " > ";
                ctx.Fail("expected a template that does not contain itself (" + chain +
                         templateName + ")");
            }
            try {
                // p_top is handed down so that the innermost call, the one that really creates the
                // object, records it. It lands in the clean-up list once, however many templates
                // are nested.
                obj = BuildTemplate(templateName, p_parent, p_top);
            } catch (const ContentError& e) {
                if (e.file == ctx.file)
                    throw;
                // The file and path of the original error are kept and the place of this copy is
                // appended. Each enclosing level does the same, so an error in C, copied by B,
                // copied by A, names C first and then the places in B and A.
                throw ContentError(e.file, e.jsonPath,
                                   e.expected + " (in the copy made at " + ctx.file + " " +
                                       ctx.JsonPath() + ")");
            }
        } else {
            obj = GameObject::Create("GameObject", p_parent);
            if (p_top)
                created.emplace_back(obj);
        }
        if (p_fileRoot) {
            ctx.root = obj;
            ctx.tops.push_back(obj);
        }
        // The keys were checked against the full list above, so the narrower property check is
        // switched off.
        ApplyProperties(obj, j, ctx, false);
        if (auto comps = j.find("components"); comps != j.end()) {
            LoadContext::Segment seg(ctx, "components");
            if (!comps->is_array())
                ctx.Fail("expected an array of components [{\"type\": ...}, ...]");
            for (size_t i = 0; i < comps->size(); ++i) {
                LoadContext::Segment item(ctx, std::to_string(i));
                AddComponent(obj, (*comps)[i], ctx);
            }
        }
        if (auto kids = j.find("children"); kids != j.end()) {
            LoadContext::Segment seg(ctx, "children");
            if (!kids->is_array())
                ctx.Fail("expected an array of child objects");
            for (size_t i = 0; i < kids->size(); ++i) {
                LoadContext::Segment item(ctx, std::to_string(i));
                // A child is neither recorded for clean-up nor made a file root: it goes with its
                // parent, and paths keep starting from the object at the top of the file.
                Build((*kids)[i], obj->transform(), ctx, false, false);
            }
        }
        if (auto over = j.find("overrides"); over != j.end()) {
            LoadContext::Segment seg(ctx, "overrides");
            if (templateName.empty())
                ctx.Fail("expected \"overrides\" only beside \"template\"");
            // Overrides come after the children, so their paths can reach children added beside
            // "template" as well as those that came with the copy.
            ApplyOverrides(obj, *over, ctx);
        }
        if (!templateName.empty())
            Remember(obj, templateName);
        return obj;
    }

private:
    // Touches just the keys that are present and leaves the rest alone, which is how a copy keeps
    // its template's values. p_onlyProperties is set for overrides, whose keys have not been
    // checked yet.
    void ApplyProperties(GameObject* obj, const Json& j, LoadContext& ctx, bool p_onlyProperties) {
        if (p_onlyProperties) {
            if (!j.is_object())
                ctx.Fail("expected an object of object keys " + Quoted(kPropertyKeys));
            for (const auto& [key, value] : j.items()) {
                if (std::find(kPropertyKeys.begin(), kPropertyKeys.end(), key) !=
                    kPropertyKeys.end())
                    continue;
                LoadContext::Segment seg(ctx, key);
                ctx.Fail("expected one of the object keys " + Quoted(kPropertyKeys));
            }
        }
        Transform* t = obj->transform();
        if (auto it = j.find("name"); it != j.end()) {
            LoadContext::Segment seg(ctx, "name");
            DataKind<std::string>::Read(*it, obj->name, ctx);
        }
        if (auto it = j.find("layer"); it != j.end()) {
            LoadContext::Segment seg(ctx, "layer");
            if (it->is_string()) {
                int layer = Layers::NameToLayer(it->get<std::string>());
                // A negative number means that no layer has this name. The message then lists the
                // layers that do have one.
                if (layer < 0) {
                    std::vector<std::string> names;
                    for (int i = 0; i < Layers::Count; ++i)
                        if (!Layers::LayerToName(i).empty())
                            names.push_back(Layers::LayerToName(i));
                    ctx.Fail("expected a layer number from 0 to 31 or a layer name: " +
                             Quoted(names));
                }
                obj->layer = layer;
            } else {
                int layer = 0;
                DataKind<int>::Read(*it, layer, ctx);
                // Read into a local first, so the object's layer changes only after the range
                // check has passed.
                if (layer < 0 || layer >= Layers::Count)
                    ctx.Fail("expected a layer number from 0 to 31 or a layer name");
                obj->layer = layer;
            }
        }
        if (auto it = j.find("tag"); it != j.end()) {
            LoadContext::Segment seg(ctx, "tag");
            DataKind<std::string>::Read(*it, obj->tag, ctx);
        }
        if (auto it = j.find("active"); it != j.end()) {
            LoadContext::Segment seg(ctx, "active");
            bool active = true;
            DataKind<bool>::Read(*it, active, ctx);
            obj->SetActive(active);
        }
        if (auto it = j.find("position"); it != j.end()) {
            LoadContext::Segment seg(ctx, "position");
            Vector3 p;
            DataKind<Vector3>::Read(*it, p, ctx);
            t->SetLocalPosition(p);
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            LoadContext::Segment seg(ctx, "rotation");
            // A plain number turns about z alone, so 90 means the same turn as [0, 0, 90]. An
            // array must have exactly three elements.
            if (it->is_number()) {
                float degrees = 0;
                DataKind<float>::Read(*it, degrees, ctx);
                t->SetLocalRotation(degrees);
            } else if (it->is_array() && it->size() == 3) {
                Vector3 e;
                DataKind<Vector3>::Read(*it, e, ctx);
                t->SetLocalEulerAngles(e);
            } else {
                ctx.Fail("expected a rotation about z in degrees, or Euler angles [x, y, z]");
            }
        }
        if (auto it = j.find("scale"); it != j.end()) {
            LoadContext::Segment seg(ctx, "scale");
            if (it->is_number()) {
                float s = 1;
                DataKind<float>::Read(*it, s, ctx);
                t->SetLocalScale({s, s, s});
            } else {
                // A single number scales the axes alike, so 2 gives (2, 2, 2), while [2, 3] gives
                // (2, 3, 1). For two elements z is set to 1 after the read, so the result does not
                // depend on what the reader does with the missing one.
                Vector3 s{1, 1, 1};
                if (!it->is_array() || it->size() < 2 || it->size() > 3)
                    ctx.Fail("expected a scale: a number, [x, y] or [x, y, z]");
                DataKind<Vector3>::Read(*it, s, ctx);
                if (it->size() == 2)
                    s.z = 1;
                t->SetLocalScale(s);
            }
        }
    }

    // Returns only types that data can create, so the caller may use newComponent without a test.
    // Transform is caught first to give a more helpful message than the general one.
    static const TypeInfo* ComponentType(const std::string& p_name, LoadContext& ctx) {
        const TypeInfo* info = Registry::Find(p_name);
        if (info && info == Registry::Of<Transform>())
            ctx.Fail("expected a component type; the Transform is built in: set \"position\", "
                     "\"rotation\" and "
                     "\"scale\" on the object");
        if (!info || !info->newComponent) {
            std::vector<std::string> names;
            for (const TypeInfo* t : Registry::All())
                if (t->newComponent)
                    names.push_back(t->name);
            std::string hint;
            // Starting at 4 with a strict comparison allows a difference of at most 3; beyond that
            // no hint is given.
            size_t best = 4;
            for (const auto& n : names) {
                // A cheap closeness test: same letters ignoring case, or one a prefix of the other.
                size_t common = 0;
                while (common < n.size() && common < p_name.size() &&
                       std::tolower(n[common]) == std::tolower(p_name[common]))
                    ++common;
                // Whatever follows the first mismatch counts as different. "Rigidbody" against
                // "RigidBody2D" shares 9 of 11 letters, so the difference is 2 and it is
                // suggested. "Colider" against "Collider" shares just 3 of 8, so the difference is
                // 5 and it is not.
                size_t diff = std::max(n.size(), p_name.size()) - common;
                if (diff < best) {
                    best = diff;
                    hint = n;
                }
            }
            ctx.Fail("expected a registered component type, not \"" + p_name + "\"" +
                     (hint.empty() ? std::string() : "; did you mean \"" + hint + "\"?"));
        }
        return info;
    }

    void AddComponent(GameObject* obj, const Json& j, LoadContext& ctx) {
        if (!j.is_object())
            ctx.Fail("expected a component object {\"type\": \"Name\", fields...}");
        auto type = j.find("type");
        if (type == j.end() || !type->is_string())
            ctx.Fail("expected \"type\": the name of a component type");
        const TypeInfo* info = nullptr;
        {
            // The inner scope drops the "type" segment again, so errors in later fields are not
            // reported under it.
            LoadContext::Segment seg(ctx, "type");
            info = ComponentType(type->get<std::string>(), ctx);
        }
        // The component is attached before its fields are read, so a field reader already finds it
        // on its object.
        Component* c = obj->AddComponent(info->newComponent());
        if (auto en = j.find("enabled"); en != j.end()) {
            LoadContext::Segment seg(ctx, "enabled");
            bool enabled = true;
            DataKind<bool>::Read(*en, enabled, ctx);
            c->SetEnabled(enabled);
        }
        GameObject* savedSelf = ctx.self;
        // Field readers take the owning object from the context. The previous value is put back
        // afterwards.
        ctx.self = obj;
        // "type" and "enabled" are skipped because they are handled above and are not registered
        // fields, so ReadFields would reject them.
        Registry::ReadFields(*info, info->cast(c), j, ctx, {"type", "enabled"});
        ctx.self = savedSelf;
    }

    // Each key is split at its first '#'. "Body/Wing#Sprite" means the Sprite on the object
    // Body/Wing below the copy, and plain "Sprite" means the one on the copy's root. Fields that
    // are not mentioned keep the template's values.
    void ApplyOverrides(GameObject* instance, const Json& j, LoadContext& ctx) {
        if (!j.is_object())
            ctx.Fail(
                "expected an object of overrides {\"Type\": {fields}, \"Child#Type\": {fields}, "
                "\"Child#GameObject\": {object keys}}");
        for (const auto& [key, fields] : j.items()) {
            LoadContext::Segment seg(ctx, key);
            auto hash = key.find('#');
            std::string path = hash == std::string::npos ? "" : key.substr(0, hash);
            std::string typeName = hash == std::string::npos ? key : key.substr(hash + 1);
            GameObject* target = instance;
            if (!path.empty()) {
                Transform* found = instance->transform()->Find(path);
                if (!found)
                    ctx.Fail("expected a path to an object of the copy of \"" + instance->name +
                             "\", but it has no \"" + path + "\"");
                target = found->gameObject();
            }
            // Handled before the registry lookup, since this name stands for the object's own
            // properties and not for a component.
            if (typeName == "GameObject") {
                ApplyProperties(target, fields, ctx, true);
                continue;
            }
            const TypeInfo* named = Registry::Find(typeName);
            // A cast is enough here because nothing is created. A base type may therefore be named
            // to reach a component of a derived type.
            if (!named || !named->cast)
                ctx.Fail("expected a registered component type, not \"" + typeName + "\"");
            Component* comp = nullptr;
            // The first match in component order is taken. With two components of the same type,
            // this name reaches the first one.
            for (const auto& c : target->components())
                if (named->cast(c.get())) {
                    comp = c.get();
                    break;
                }
            if (!comp)
                ctx.Fail("expected a " + typeName + " on \"" + target->name +
                         "\" to override, but it has none");
            if (!fields.is_object())
                ctx.Fail("expected an object of " + typeName + " fields");
            // The fields are looked up on the component's own registered type, so an override that
            // names a base type can still set fields of the derived one. The result is not null,
            // because the named type has already matched.
            const TypeInfo* actual = Registry::TypeOf(comp);
            if (auto en = fields.find("enabled"); en != fields.end()) {
                LoadContext::Segment e(ctx, "enabled");
                bool enabled = true;
                DataKind<bool>::Read(*en, enabled, ctx);
                comp->SetEnabled(enabled);
            }
            GameObject* savedSelf = ctx.self;
            ctx.self = target;
            Registry::ReadFields(*actual, actual->cast(comp), fields, ctx, {"enabled"});
            ctx.self = savedSelf;
        }
    }
};

// Ends the construction bracket on every path out.
struct Construction {
    Runtime& runtime;
    // Makes End run its work once, even if it is called by hand before the destructor.
    bool open = true;
    explicit Construction(Runtime& r) : runtime(r) { runtime.BeginConstruction(); }
    void End() {
        if (open)
            runtime.EndConstruction();
        open = false;
    }
    ~Construction() { End(); }
};

// Awake and OnEnable for a finished tree; a failure there takes the tree with it.
GameObject* ActivateOrDestroy(Runtime& p_runtime, const std::vector<Ref<GameObject>>& p_roots) {
    // Waking one root can destroy another, so the roots are held as references and tested one by
    // one. The result is the first root, or null if there is none or it did not survive waking.
    try {
        for (const auto& r : p_roots)
            if (r)
                p_runtime.Activate(r.Get());
    } catch (...) {
        for (const auto& r : p_roots)
            if (r)
                DestroyImmediate(r.Get());
        throw;
    }
    return p_roots.empty() ? nullptr : p_roots.front().Get();
}

} // namespace

// Placement and the active flag are set inside the construction bracket, and activation follows
// once it is closed. Awake and OnEnable therefore see the final position, and an inactive copy is
// already inactive by then.
GameObject* InstantiateTemplate(const std::string& p_template,
                                const InstantiateOptions& p_options) {
    Runtime& runtime = Runtime::Get();
    Builder builder;
    GameObject* root = nullptr;
    {
        Construction construction(runtime);
        try {
            if (!Resources::IsSafeName(p_template))
                throw ContentError(
                    Resources::TemplateFile(p_template), "",
                    "expected a template name inside the content folder (absolute paths and \"..\" "
                    "are refused)");
            root = builder.BuildTemplate(p_template, p_options.parent, true);
            // These replace the position and rotation from the template. Without an option the
            // template's own values stand.
            if (p_options.position)
                root->transform()->SetPosition(*p_options.position);
            if (p_options.rotation)
                root->transform()->SetRotation(*p_options.rotation);
            // This can only switch the copy off. With the option left on, a template that says
            // "active": false stays inactive.
            if (!p_options.active)
                root->SetActive(false);
        } catch (...) {
            builder.DestroyCreated();
            throw;
        }
    }
    Remember(root, p_template);
    return ActivateOrDestroy(runtime, {Ref<GameObject>(root)});
}

// Gives an empty string for null, for an object not made from a template, and for a leftover entry
// whose address now belongs to another object.
std::string TemplateOf(GameObject* p_object) {
    if (!p_object)
        return {};
    auto& origins = Origins();
    auto it = origins.find(p_object);
    if (it == origins.end() || it->second.life.lock() != p_object->LifeToken().lock())
        return {};
    return it->second.templateName;
}

namespace {

// Builds the objects of a scene file inside a construction bracket; the caller cleans up on errors.
std::vector<Ref<GameObject>> BuildScene(const std::string& p_file, Builder& p_builder) {
    const Json& json = Resources::LoadJson(p_file);
    LoadContext ctx(p_file);
    // The test for "objects" also guards the lookup below: on a const value, operator[] of the
    // JSON library is undefined for a missing key.
    if (!json.is_object() || !json.contains("objects"))
        ctx.Fail("expected a scene object {\"objects\": [...]}");
    for (const auto& [key, value] : json.items()) {
        if (key == "objects")
            continue;
        LoadContext::Segment seg(ctx, key);
        ctx.Fail("expected only \"objects\" at the top of a scene");
    }
    const Json& objects = json["objects"];
    std::vector<Ref<GameObject>> roots;
    LoadContext::Segment seg(ctx, "objects");
    if (!objects.is_array())
        ctx.Fail("expected an array of objects");
    for (size_t i = 0; i < objects.size(); ++i) {
        LoadContext::Segment item(ctx, std::to_string(i));
        GameObject* obj = p_builder.Build(objects[i], nullptr, ctx, true, true);
        roots.emplace_back(obj);
        // The root is cleared after each object, so it is null while the fixups run. A fixup that
        // needs the root of its own object must capture it during Build.
        ctx.root = nullptr;
    }
    // Runs after the whole array is built, so a reference in the first object may point into the
    // last one.
    ctx.RunFixups();
    return roots;
}

} // namespace

// A trial build that lets content errors reach the caller. Nothing is activated, so Awake and
// OnEnable do not run for these objects, and they are destroyed before the construction bracket
// closes.
void Detail::BuildAndDiscard(const std::string& p_file) {
    Builder builder;
    Construction construction(Runtime::Get());
    try {
        // A path that does not start with "scenes/" is taken as "templates/", a name and ".json".
        if (p_file.rfind("scenes/", 0) == 0) {
            BuildScene(p_file, builder);
        } else {
            const std::string prefix = "templates/", suffix = ".json";
            // For "templates/Bird.json" the length is 19, less 10 for the prefix and 5 for the
            // suffix, which leaves the 4 letters of "Bird".
            builder.BuildTemplate(
                p_file.substr(prefix.size(), p_file.size() - prefix.size() - suffix.size()),
                nullptr, true);
        }
    } catch (...) {
        builder.DestroyCreated();
        throw;
    }
    builder.DestroyCreated();
}

std::vector<GameObject*> Detail::BuildSceneFile(const std::string& p_file) {
    Runtime& runtime = Runtime::Get();
    Builder builder;
    std::vector<Ref<GameObject>> roots;
    {
        Construction construction(runtime);
        try {
            roots = BuildScene(p_file, builder);
        } catch (...) {
            builder.DestroyCreated();
            throw;
        }
    }
    ActivateOrDestroy(runtime, roots);
    // The list is made after activation, so roots that were destroyed while waking are left out.
    // The rest keep the order of the file.
    std::vector<GameObject*> out;
    for (const auto& r : roots)
        if (r)
            out.push_back(r.Get());
    return out;
}

} // namespace Engine
