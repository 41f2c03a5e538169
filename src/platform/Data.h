#pragma once
// The data registry: each component or record type declares its fields once, binding JSON keys to
// members. The same declaration loads templates, scenes and configuration assets, and names the
// methods that buttons can call.
//
//   class Bird : public Engine::Component {
//   public:
//       float m_delay = 0;
//       Engine::Ref<SkinDisplay> m_skinDisplay;
//       void Restart();
//       static void Reflect(Engine::TypeBuilder<Bird>& t) {
//           t.Field("m_delay", &Bird::m_delay).Field("m_skinDisplay", &Bird::m_skinDisplay);
//           t.Method("Restart", &Bird::Restart);
//       }
//   };
//   ENGINE_REGISTER(Bird)   // in Bird.cpp, inside the class's namespace
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"
#include "platform/Object.h"

namespace Engine {

using Json = nlohmann::ordered_json;
class Component;
class GameObject;

// Broken content: names the file, the JSON path and what was expected. The app exits with code 2.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& p_file, const std::string& p_jsonPath, const std::string& p_expected)
        : std::runtime_error(p_file + ": at " + (p_jsonPath.empty() ? "/" : p_jsonPath) + ": " + p_expected),
          file(p_file), jsonPath(p_jsonPath), expected(p_expected) {}
    std::string file, jsonPath, expected;
};

// A configuration asset (content/assets/NAME.json), loaded once by name through Resources.
class Asset : public Object {
public:
    ~Asset() override = default;
};

// A reference to a template by name (content/templates/NAME.json); instantiated on demand.
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// State of one file being loaded: where we are (for messages) and references to resolve at the end.
class LoadContext {
public:
    explicit LoadContext(std::string p_file) : file(std::move(p_file)) {}
    std::string file;
    std::vector<std::string> path; // JSON path segments
    GameObject* root = nullptr;    // root object of the template or scene (for Ref paths)
    GameObject* self = nullptr;    // object whose component is being read
    // Deferred work: Ref paths are resolved once the whole tree exists.
    std::vector<std::function<void()>> fixups;

    std::string JsonPath() const;
    [[noreturn]] void Fail(const std::string& p_expected) const;
    // Resolves "Child/Grandchild#Type" ("#Type" for the root object, "Child" for an object).
    GameObject* FindObject(const std::string& p_path, const std::string& p_context) const;

    struct Segment {
        LoadContext& ctx;
        Segment(LoadContext& c, std::string s) : ctx(c) { ctx.path.push_back(std::move(s)); }
        ~Segment() { ctx.path.pop_back(); }
    };
};

// How one kind of field reads from JSON. Specialise for new kinds (sprites, clips, materials...).
template <class T, class Enable = void> struct DataKind;

// Enumerations read by name: specialise EnumNames<E> with a list of {name, value}.
template <class E> struct EnumNames;
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

struct FieldInfo {
    std::string key;
    std::function<void(void*, const Json&, LoadContext&)> read;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> newComponent; // set for components
    std::function<std::unique_ptr<Object>()> newObject;       // set for assets and records
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(void*)>> methods;
    // Casts an Object* of this type to the pointer the field readers expect.
    std::function<void*(Object*)> cast;

    const FieldInfo* FindField(const std::string& p_key) const;
    const std::function<void(void*)>* FindMethod(const std::string& p_name) const;
    bool IsA(const TypeInfo* p_other) const;
};

class Registry {
public:
    template <class T> static bool Register(const char* p_name);
    static const TypeInfo* Find(const std::string& p_name);
    static const TypeInfo* Find(std::type_index p_type);
    template <class T> static const TypeInfo* Of() { return Find(std::type_index(typeid(T))); }
    static std::vector<const TypeInfo*> All();
    // Applies a JSON object of fields to an instance (unknown keys are errors).
    static void ReadFields(const TypeInfo& p_type, void* p_instance, const Json& p_fields, LoadContext& p_ctx);

private:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> p_info);
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& p_info) : _info(p_info) {}

    template <class C, class M> TypeBuilder& Field(const std::string& p_key, M C::*p_member) {
        static_assert(std::is_base_of_v<C, T>, "field must belong to the type or a base");
        _info.fields.push_back({p_key, [p_member](void* p_obj, const Json& p_json, LoadContext& p_ctx) {
                                    T* self = static_cast<T*>(p_obj);
                                    DataKind<M>::Read(p_json, self->*p_member, p_ctx);
                                }});
        return *this;
    }
    template <class C> TypeBuilder& Method(const std::string& p_name, void (C::*p_method)()) {
        static_assert(std::is_base_of_v<C, T>);
        _info.methods[p_name] = [p_method](void* p_obj) { (static_cast<T*>(p_obj)->*p_method)(); };
        return *this;
    }
    // Inherits the fields and methods of a registered base type.
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.base = Registry::Of<B>();
        if (!_info.base) throw std::logic_error("base type registered after " + _info.name);
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace Detail {
template <class T> void ReflectIfAny(TypeBuilder<T>& b) {
    if constexpr (requires { T::Reflect(b); }) T::Reflect(b);
}
} // namespace Detail

template <class T> bool Registry::Register(const char* p_name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = p_name;
    info->type = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>)
        info->newComponent = [] { return std::unique_ptr<Component>(new T()); };
    else if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>)
        info->newObject = [] { return std::unique_ptr<Object>(new T()); };
    if constexpr (std::is_base_of_v<Object, T>)
        info->cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    TypeInfo& added = Add(std::move(info));
    TypeBuilder<T> builder(added);
    Detail::ReflectIfAny<T>(builder);
    return true;
}

#define ENGINE_REGISTER(T) [[maybe_unused]] static const bool engine_registered_##T = ::Engine::Registry::Register<T>(#T);
#define ENGINE_REGISTER_ENUM(E, ...) \
    template <> struct ::Engine::EnumNames<E> { static inline const std::vector<std::pair<std::string, E>> values{__VA_ARGS__}; };

// ---- built-in kinds ---------------------------------------------------------------------------

template <> struct DataKind<bool> { static void Read(const Json& j, bool& v, LoadContext& c); };
template <> struct DataKind<int> { static void Read(const Json& j, int& v, LoadContext& c); };
template <> struct DataKind<long> { static void Read(const Json& j, long& v, LoadContext& c); };
template <> struct DataKind<long long> { static void Read(const Json& j, long long& v, LoadContext& c); };
template <> struct DataKind<float> { static void Read(const Json& j, float& v, LoadContext& c); };
template <> struct DataKind<double> { static void Read(const Json& j, double& v, LoadContext& c); };
template <> struct DataKind<std::string> { static void Read(const Json& j, std::string& v, LoadContext& c); };
template <> struct DataKind<Vector2> { static void Read(const Json& j, Vector2& v, LoadContext& c); };
template <> struct DataKind<Vector3> { static void Read(const Json& j, Vector3& v, LoadContext& c); };
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct DataKind<Color> { static void Read(const Json& j, Color& v, LoadContext& c); };
template <> struct DataKind<Rect> { static void Read(const Json& j, Rect& v, LoadContext& c); };
template <> struct DataKind<TemplateRef> { static void Read(const Json& j, TemplateRef& v, LoadContext& c); };

template <NamedEnum E> struct DataKind<E> {
    static void Read(const Json& j, E& v, LoadContext& c) {
        std::string names;
        if (j.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::values) {
                if (name == j.get<std::string>()) {
                    v = value;
                    return;
                }
            }
        }
        for (const auto& [name, value] : EnumNames<E>::values) names += (names.empty() ? "" : ", ") + name;
        c.Fail("expected one of: " + names);
    }
};

template <class T> struct DataKind<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) c.Fail("expected an array");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Segment s(c, std::to_string(i));
            DataKind<T>::Read(j[i], v[i], c);
        }
    }
};

// Plain records (structs with a Reflect and no Object base) nest as JSON objects.
template <class T>
    requires(std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
             requires(TypeBuilder<T>& b) { T::Reflect(b); })
struct DataKind<T> {
    static void Read(const Json& j, T& v, LoadContext& c) {
        const TypeInfo* info = Registry::Of<T>();
        if (!info) c.Fail("record type is not registered");
        if (!j.is_object()) c.Fail("expected an object of " + info->name + " fields");
        Registry::ReadFields(*info, &v, j, c);
    }
};

namespace Detail {
// Resolves a "Path#Type" to an object of type T in the file being loaded (nullptr: not found).
Object* ResolveRef(const std::string& p_path, const TypeInfo* p_type, bool p_wantGameObject, LoadContext& c);
} // namespace Detail

// References to objects and components of the same file, by path: "Child/Sub#Type", "#Type", "Child".
template <class T> struct DataKind<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& c) {
        if (j.is_null()) {
            v.Reset(nullptr);
            return;
        }
        if (!j.is_string()) c.Fail("expected a reference path such as \"Child#Type\"");
        std::string path = j.get<std::string>();
        std::string where = c.JsonPath();
        Ref<T>* target = &v;
        LoadContext* ctx = &c;
        GameObject* self = c.self;
        c.fixups.push_back([target, path, where, ctx, self] {
            auto saved = ctx->path;
            ctx->path = {where};
            GameObject* savedSelf = ctx->self;
            ctx->self = self;
            constexpr bool wantObject = std::is_same_v<T, GameObject>;
            const TypeInfo* type = wantObject ? nullptr : Registry::Of<T>();
            Object* found = Detail::ResolveRef(path, type, wantObject, *ctx);
            T* typed = dynamic_cast<T*>(found);
            if (!typed) ctx->Fail("no object or component of the expected type at \"" + path + "\"");
            target->Reset(typed);
            ctx->path = saved;
            ctx->self = savedSelf;
        });
    }
};

// Assets by name: a field of type T* where T is an Asset loads content/assets/NAME.json once.
namespace Detail {
Asset* LoadAssetByName(const std::string& p_name, const TypeInfo* p_type, LoadContext& c);
}
template <class T>
    requires std::is_base_of_v<Asset, T>
struct DataKind<T*> {
    static void Read(const Json& j, T*& v, LoadContext& c) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) c.Fail("expected the name of an asset");
        v = dynamic_cast<T*>(Detail::LoadAssetByName(j.get<std::string>(), Registry::Of<T>(), c));
        if (!v) c.Fail("asset \"" + j.get<std::string>() + "\" is not of the expected type");
    }
};

} // namespace Engine
