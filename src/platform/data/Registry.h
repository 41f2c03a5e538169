#pragma once
// The registry of component and record types: each type declares its fields and methods once
// (a Reflect beside its ENGINE_REGISTER), and the same declaration reads content and, through the
// stored kinds below, keeps saves.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/data/LoadContext.h"
#include "platform/runtime/Object.h"

namespace Engine {

// How one kind of field reads from JSON. Specialise for new kinds (sprites, clips, materials...).
template <class T, class Enable = void> struct DataKind;

// Enumerations read by name: specialise EnumNames<E> with a list of {name, value}.
template <class E> struct EnumNames;
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

// Where a stored value sits ("m_missionStack[3].m_goal") and what went wrong with the values that
// could not be read back (each keeps the value it had).
struct StoredRead {
    std::vector<std::string> problems;
    std::string path;
    void Problem(const std::string& p_expected) {
        problems.push_back((path.empty() ? std::string("the record") : path) + ": " + p_expected);
    }
};

struct FieldInfo {
    std::string key;
    std::function<void(void*, const Json&, LoadContext&)> read;
    // The field as plain stored data (saves), for the kinds StoredKind knows: numbers as numbers,
    // enums by value, records as objects of their registered fields.
    std::function<Json(const void*)> store;
    std::function<void(void*, const Json&, StoredRead&)> restore;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    // The base whose fields and methods this type inherits (resolved lazily: registration order
    // across source files is unspecified). toBase moves an instance pointer to the base.
    std::type_index baseType = typeid(void);
    std::function<void*(void*)> toBase;
    std::function<std::unique_ptr<Component>()> newComponent; // set for components
    std::function<std::unique_ptr<Object>()> newObject;       // set for assets
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(void*)>> methods;
    // Casts an Object* to this type (nullptr when it is not one), as the field readers expect it.
    std::function<void*(Object*)> cast;

    const TypeInfo* Base() const;
    // Finds a field of this type or a base; p_instance is moved to the owner of the field.
    const FieldInfo* FindField(const std::string& p_key, void** p_instance = nullptr) const;
    const std::function<void(void*)>* FindMethod(const std::string& p_name,
                                                 void** p_instance = nullptr) const;
    bool IsA(const TypeInfo* p_other) const;
    // Every field and method name, bases included (for messages).
    std::vector<std::string> FieldNames() const;
    std::vector<std::string> MethodNames() const;
};

class Registry {
public:
    template <class T> static bool Register(const char* p_name);
    static const TypeInfo* Find(const std::string& p_name);
    static const TypeInfo* Find(std::type_index p_type);
    template <class T> static const TypeInfo* Of() { return Find(std::type_index(typeid(T))); }
    // The registered type of a live object: its own class, or the nearest registered base that
    // the object is one of.
    static const TypeInfo* TypeOf(Object* p_object);
    static std::vector<const TypeInfo*> All();
    // Applies a JSON object of fields to an instance (unknown keys are errors; p_skip lists keys
    // the caller reads itself, such as "type").
    static void ReadFields(const TypeInfo& p_type, void* p_instance, const Json& p_fields,
                           LoadContext& p_ctx, const std::vector<std::string>& p_skip = {});

private:
    // nullptr when the same type was registered already (a second registration is ignored).
    static TypeInfo* Add(std::unique_ptr<TypeInfo> p_info);
};

template <class T> class TypeBuilder;

// ---- stored kinds: plain JSON for saves ---------------------------------------------------------
// Unlike content, a stored value of the wrong kind is not fatal: Restore leaves the value as it was
// and names the problem, so one bad value never costs the rest of a record.
template <class T, class Enable = void> struct StoredKind;
template <class T>
concept Stored = requires(const T& c, T& v, const Json& j, StoredRead& r) {
    { StoredKind<T>::Store(c) } -> std::same_as<Json>;
    StoredKind<T>::Restore(j, v, r);
};

template <> struct StoredKind<bool> {
    static Json Store(bool v) { return v; }
    static void Restore(const Json& j, bool& v, StoredRead& r) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            r.Problem("expected true or false");
    }
};
template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct StoredKind<I> {
    static Json Store(I v) { return v; }
    static void Restore(const Json& j, I& v, StoredRead& r) {
        if (j.is_number_unsigned()) {
            auto n = j.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
                v = static_cast<I>(n);
                return;
            }
        } else if (j.is_number_integer()) {
            auto n = j.get<std::int64_t>();
            if (n >= static_cast<std::int64_t>(std::numeric_limits<I>::min()) &&
                n <= static_cast<std::int64_t>(std::numeric_limits<I>::max())) {
                v = static_cast<I>(n);
                return;
            }
        }
        r.Problem(sizeof(I) <= 4 ? "expected a whole number within 32 bits"
                                 : "expected a whole number within 64 bits");
    }
};
template <> struct StoredKind<float> {
    // The shortest form that reads back to the same float (0.1, not 0.10000000149011612); JSON has
    // no NaN or infinity, so those are written as 0.
    static Json Store(float v);
    static void Restore(const Json& j, float& v, StoredRead& r);
};
template <> struct StoredKind<std::string> {
    static Json Store(const std::string& v) { return v; }
    static void Restore(const Json& j, std::string& v, StoredRead& r) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            r.Problem("expected a string");
    }
};
// Enums are stored by their number, so renaming a value never breaks a save.
template <class E>
requires std::is_enum_v<E>
struct StoredKind<E> {
    using N = std::underlying_type_t<E>;
    static Json Store(E v) { return static_cast<N>(v); }
    static void Restore(const Json& j, E& v, StoredRead& r) {
        N n = static_cast<N>(v);
        StoredKind<N>::Restore(j, n, r);
        v = static_cast<E>(n);
    }
};
// Lists are replaced whole; a list with a bad entry keeps the list it had (but a bad field inside
// a record entry only costs that field).
template <class T>
requires Stored<T>
struct StoredKind<std::vector<T>> {
    static Json Store(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& item : v)
            out.push_back(StoredKind<T>::Store(item));
        return out;
    }
    static void Restore(const Json& j, std::vector<T>& v, StoredRead& r) {
        if (!j.is_array()) {
            r.Problem("expected an array");
            return;
        }
        std::vector<T> out(j.size());
        const std::string path = r.path;
        const std::size_t before = r.problems.size();
        for (std::size_t i = 0; i < j.size(); ++i) {
            r.path = path + "[" + std::to_string(i) + "]";
            StoredKind<T>::Restore(j[i], out[i], r);
        }
        r.path = path;
        if (std::is_class_v<T> || r.problems.size() == before)
            v = std::move(out);
    }
};
// Plain records (a Reflect and no Object base) store as objects of their registered fields.
template <class T>
requires(std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
         requires(TypeBuilder<T> & b) { T::Reflect(b); }) struct StoredKind<T> {
    static Json Store(const T& v) {
        Json out = Json::object();
        for (const FieldInfo& f : Registry::Of<T>()->fields)
            if (f.store)
                out[f.key] = f.store(&v);
        return out;
    }
    // Present keys replace fields, absent ones keep what the record had, unknown keys are ignored.
    static void Restore(const Json& j, T& v, StoredRead& r) {
        if (!j.is_object()) {
            r.Problem("expected an object");
            return;
        }
        const std::string path = r.path;
        for (const FieldInfo& f : Registry::Of<T>()->fields) {
            auto it = j.find(f.key);
            if (it == j.end() || !f.restore)
                continue;
            r.path = path.empty() ? f.key : path + "." + f.key;
            f.restore(&v, *it, r);
        }
        r.path = path;
    }
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& p_info) : _info(p_info) {}

    template <class C, class M> TypeBuilder& Field(const std::string& p_key, M C::*p_member) {
        static_assert(std::is_base_of_v<C, T>, "field must belong to the type or a base");
        _info.fields.push_back({p_key,
                                [p_member](void* p_obj, const Json& p_json, LoadContext& p_ctx) {
                                    T* self = static_cast<T*>(p_obj);
                                    DataKind<M>::Read(p_json, self->*p_member, p_ctx);
                                },
                                {},
                                {}});
        if constexpr (Stored<M>) {
            _info.fields.back().store = [p_member](const void* p_obj) {
                return StoredKind<M>::Store(static_cast<const T*>(p_obj)->*p_member);
            };
            _info.fields.back().restore = [p_member](void* p_obj, const Json& p_json,
                                                     StoredRead& p_read) {
                StoredKind<M>::Restore(p_json, static_cast<T*>(p_obj)->*p_member, p_read);
            };
        }
        return *this;
    }
    // A field whose value must also pass p_check (a function of the value giving nullptr when it
    // is fine, or what was expected): a negative radius is broken content, not a small circle.
    template <class C, class M, class Check>
    TypeBuilder& Field(const std::string& p_key, M C::*p_member, Check p_check) {
        static_assert(std::is_base_of_v<C, T>, "field must belong to the type or a base");
        _info.fields.push_back(
            {p_key,
             [p_member, p_check](void* p_obj, const Json& p_json, LoadContext& p_ctx) {
                 M value{};
                 DataKind<M>::Read(p_json, value, p_ctx);
                 if (const char* expected = p_check(value))
                     p_ctx.Fail(expected);
                 static_cast<T*>(p_obj)->*p_member = std::move(value);
             },
             {},
             {}});
        return *this;
    }
    template <class C> TypeBuilder& Method(const std::string& p_name, void (C::*p_method)()) {
        static_assert(std::is_base_of_v<C, T>);
        _info.methods[p_name] = [p_method](void* p_obj) { (static_cast<T*>(p_obj)->*p_method)(); };
        return *this;
    }
    // Inherits the fields and methods of a registered base type.
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        _info.baseType = std::type_index(typeid(B));
        _info.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

private:
    TypeInfo& _info;
};

// Checks for TypeBuilder::Field.
inline const char* NotNegative(float p_value) {
    return p_value >= 0 ? nullptr : "expected a number of 0 or more";
}

namespace Detail {
template <class T> void ReflectIfAny(TypeBuilder<T>& b) {
    if constexpr (requires { T::Reflect(b); })
        T::Reflect(b);
}
} // namespace Detail

template <class T> bool Registry::Register(const char* p_name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = p_name;
    info->type = std::type_index(typeid(T));
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>)
        info->newComponent = [] { return std::unique_ptr<Component>(new T()); };
    else if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
                       !std::is_abstract_v<T>)
        info->newObject = [] { return std::unique_ptr<Object>(new T()); };
    if constexpr (std::is_base_of_v<Object, T>)
        info->cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    TypeInfo* added = Add(std::move(info));
    if (!added)
        return true;
    TypeBuilder<T> builder(*added);
    Detail::ReflectIfAny<T>(builder);
    return true;
}

#define ENGINE_REGISTER(T)                                                                         \
    [[maybe_unused]] static const bool engine_registered_##T = ::Engine::Registry::Register<T>(#T);
// At global scope (outside any namespace): ENGINE_REGISTER_ENUM(Tavvik::Mode, {"A",
// Tavvik::Mode::A})
#define ENGINE_REGISTER_ENUM(E, ...)                                                               \
    template <> struct Engine::EnumNames<E> {                                                      \
        static inline const std::vector<std::pair<std::string, E>> values{__VA_ARGS__};            \
    };

} // namespace Engine
