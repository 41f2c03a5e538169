#pragma once
// How each kind of field reads from content: the built-in kinds, lists, maps, records, references
// to objects and components, assets and method calls.
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data/ContentError.h"
#include "platform/data/Registry.h"
#include "platform/math/Math.h"

namespace Engine {

// A configuration asset (content/assets/NAME.json, with "type" naming its class), loaded once by
// name through Resources and kept until the content is unloaded.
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

// ---- built-in kinds ---------------------------------------------------------------------------

template <> struct DataKind<bool> { static void Read(const Json& j, bool& v, LoadContext& c); };
template <> struct DataKind<int> { static void Read(const Json& j, int& v, LoadContext& c); };
template <> struct DataKind<long> { static void Read(const Json& j, long& v, LoadContext& c); };
template <> struct DataKind<long long> {
    static void Read(const Json& j, long long& v, LoadContext& c);
};
template <> struct DataKind<unsigned> {
    static void Read(const Json& j, unsigned& v, LoadContext& c);
};
template <> struct DataKind<float> { static void Read(const Json& j, float& v, LoadContext& c); };
template <> struct DataKind<double> { static void Read(const Json& j, double& v, LoadContext& c); };
template <> struct DataKind<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& c);
};
// Vectors: [x, y] or [x, y, z] (z defaults to 0), or {"x": .., "y": .., "z": ..}.
template <> struct DataKind<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext& c);
};
template <> struct DataKind<Vector3> {
    static void Read(const Json& j, Vector3& v, LoadContext& c);
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct DataKind<Color> { static void Read(const Json& j, Color& v, LoadContext& c); };
// Rectangles: [x, y, width, height] or {"x", "y", "width", "height"}.
template <> struct DataKind<Rect> { static void Read(const Json& j, Rect& v, LoadContext& c); };
// Templates by name; the file must exist (null or "" for none).
template <> struct DataKind<TemplateRef> {
    static void Read(const Json& j, TemplateRef& v, LoadContext& c);
};
// A raw JSON value, kept as written (for data that a component interprets itself).
template <> struct DataKind<Json> {
    static void Read(const Json& j, Json& v, LoadContext& c) { v = j; }
};

namespace Detail {
std::string JoinNames(const std::vector<std::string>& p_names);
}

template <NamedEnum E> struct DataKind<E> {
    static void Read(const Json& j, E& v, LoadContext& c) {
        if (j.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::values) {
                if (name == j.get_ref<const std::string&>()) {
                    v = value;
                    return;
                }
            }
        }
        std::vector<std::string> names;
        names.reserve(std::size(EnumNames<E>::values));
        for (const auto& entry : EnumNames<E>::values)
            names.push_back("\"" + entry.first + "\"");
        c.Fail("expected one of " + Detail::JoinNames(names));
    }
};

template <class T> struct DataKind<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array())
            c.Fail("expected an array");
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Segment s(c, std::to_string(i));
            DataKind<T>::Read(j[i], out[i], c);
        }
        v = std::move(out);
    }
};

// Dictionaries: a JSON object whose values are all of one kind.
template <class T> struct DataKind<std::map<std::string, T>> {
    static void Read(const Json& j, std::map<std::string, T>& v, LoadContext& c) {
        if (!j.is_object())
            c.Fail("expected an object");
        v.clear();
        for (const auto& [key, value] : j.items()) {
            LoadContext::Segment s(c, key);
            DataKind<T>::Read(value, v[key], c);
        }
    }
};

// Plain records (structs with a Reflect and no Object base) nest as JSON objects.
template <class T>
requires(std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
         requires(TypeBuilder<T> & b) { T::Reflect(b); }) struct DataKind<T> {
    static void Read(const Json& j, T& v, LoadContext& c) {
        const TypeInfo* info = Registry::Of<T>();
        if (!info)
            c.Fail("expected a registered record type (ENGINE_REGISTER is missing in the code)");
        if (!j.is_object())
            c.Fail("expected an object of " + info->name + " fields");
        Registry::ReadFields(*info, &v, j, c);
    }
};

namespace Detail {
// Finds what a "Path#Type" names, for a field of C++ type p_want: a GameObject (p_wantObject), a
// Transform, or a component that p_cast accepts. Fails with a message at p_where.
Object* ResolveRef(const std::string& p_path, bool p_wantObject, bool p_wantTransform,
                   const std::function<bool(Object*)>& p_cast, GameObject* p_root,
                   const std::string& p_where, LoadContext& c);
} // namespace Detail

// References to objects and components of the same file, by path: "Child/Sub#Type", "#Type",
// "Child".
template <class T> struct DataKind<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& c) {
        v.Reset(nullptr);
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty()))
            return;
        if (!j.is_string())
            c.Fail("expected a reference path such as \"Child#Type\"");
        if (!c.root && c.tops.empty())
            c.Fail("expected a reference to an object, which only templates and scenes can hold");
        std::string path = j.get<std::string>();
        std::string where = c.JsonPath();
        Ref<T>* target = &v;
        LoadContext* ctx = &c;
        GameObject* root = c.root;
        c.fixups.push_back([target, path, where, ctx, root] {
            constexpr bool wantObject = std::is_same_v<T, GameObject>;
            constexpr bool wantTransform = std::is_same_v<T, Transform>;
            auto accepts = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
            Object* found =
                Detail::ResolveRef(path, wantObject, wantTransform, accepts, root, where, *ctx);
            target->Reset(dynamic_cast<T*>(found));
        });
    }
};

// Assets by name: a field of type T* where T is an Asset loads content/assets/NAME.json once.
// T must be a complete type where the Reflect that names the field is compiled (include its
// header).
namespace Detail {
Asset* LoadAssetByName(const std::string& p_name, const TypeInfo* p_type, LoadContext& c);
}
template <class T>
requires std::is_base_of_v<Asset, T>
struct DataKind<T*> {
    static void Read(const Json& j, T*& v, LoadContext& c) {
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
            v = nullptr;
            return;
        }
        if (!j.is_string())
            c.Fail("expected the name of an asset");
        v = dynamic_cast<T*>(Detail::LoadAssetByName(j.get<std::string>(), Registry::Of<T>(), c));
        if (!v)
            c.Fail("expected asset \"" + j.get<std::string>() + "\" is not of the expected type");
    }
};

// A call that data can name: a registered method of a component in the same file, for buttons and
// similar triggers. JSON: {"target": "Path#Type", "method": "Name"}.
struct MethodCall {
    Ref<Component> target;
    std::string method;
    std::function<void(void*)> call;
    void* instance = nullptr;
    // Calls the method if its component is alive; false otherwise.
    bool Invoke() const;
};
using MethodCalls = std::vector<MethodCall>;
void InvokeAll(const MethodCalls& p_calls);
template <> struct DataKind<MethodCall> {
    static void Read(const Json& j, MethodCall& v, LoadContext& c);
};

} // namespace Engine
