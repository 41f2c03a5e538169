/*
 * Holds the table of registered types and uses it to read JSON fields into live objects. Types
 * enter through Add and are found by name or by C++ type; each knows its own fields and methods,
 * and a lookup walks from a type to its bases. ReadFields ties this together: it finds the field
 * for each key, shifts the instance pointer to the class that owns it, and lets the field's reader
 * store the value or report the path that failed.
 */
#include "platform/data/Registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "platform/data/Data.h"
#include "platform/runtime/Transform.h"

namespace Engine {

// ---- registry ---------------------------------------------------------------------------------

namespace {

struct Store {
    // Held by pointer so that a TypeInfo keeps its address as the list grows; both maps and the
    // callers keep raw pointers to it.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Created on first use, because types register during static initialization, as Transform does
// below, when the order between source files is not fixed.
Store& TheStore() {
    static Store store;
    return store;
}

// Levenshtein distance, for "did you mean" hints.
size_t Distance(const std::string& a, const std::string& b) {
    // Keeps a single row of the distance table. diag holds the value up and to the left, which the
    // row has already overwritten. Case is ignored, so "Sped" and "speed" are 1 apart.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            size_t cost = std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + cost});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string Closest(const std::string& p_key, const std::vector<std::string>& p_names) {
    std::string best;
    // Allows a third of the key's length in edits, but at least 2. A key of 5 letters may differ
    // by 2 and one of 12 letters by 4; anything further gives an empty string.
    size_t bestDistance = std::max<size_t>(2, p_key.size() / 3) + 1;
    for (const auto& name : p_names) {
        size_t d = Distance(p_key, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

// Binds Transform so that "#Transform" paths work; it is built in, never added from data.
const bool g_transformRegistered = [] {
    Registry::Register<Transform>("Transform");
    // Without a factory, the object builder refuses Transform as a component type, while lookups
    // by name and by type still find it.
    const_cast<TypeInfo*>(Registry::Of<Transform>())->newComponent = nullptr;
    return true;
}();

} // namespace

// Three names give "a, b or c", two give "a or b", and a single name stands alone.
std::string Detail::JoinNames(const std::vector<std::string>& p_names) {
    std::string out;
    for (size_t i = 0; i < p_names.size(); ++i) {
        if (i)
            out += i + 1 == p_names.size() ? " or " : ", ";
        out += p_names[i];
    }
    return out;
}

// Registering a type again under the same name returns null and keeps the first entry. A second
// name for one type, or one name for two types, throws. The checks come before any insertion, so a
// refused type leaves the tables unchanged.
TypeInfo* Registry::Add(std::unique_ptr<TypeInfo> p_info) {
    Store& s = TheStore();
    if (auto it = s.byType.find(p_info->type); it != s.byType.end()) {
        if (it->second->name != p_info->name)
            throw std::logic_error("type registered twice under the names " + it->second->name +
                                   " and " + p_info->name);
        return nullptr;
    }
    if (s.byName.count(p_info->name))
        throw std::logic_error("two types are registered under the name " + p_info->name);
    TypeInfo* raw = p_info.get();
    s.byName[raw->name] = raw;
    s.byType[raw->type] = raw;
    s.types.push_back(std::move(p_info));
    return raw;
}

const TypeInfo* Registry::Find(const std::string& p_name) {
    Store& s = TheStore();
    auto it = s.byName.find(p_name);
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index p_type) {
    Store& s = TheStore();
    auto it = s.byType.find(p_type);
    return it == s.byType.end() ? nullptr : it->second;
}

const TypeInfo* Registry::TypeOf(Object* p_object) {
    if (!p_object)
        return nullptr;
    if (const TypeInfo* exact = Find(std::type_index(typeid(*p_object))))
        return exact;
    // An unregistered subclass: the most derived registered type it is one of.
    const TypeInfo* best = nullptr;
    for (const auto& t : TheStore().types) {
        if (!t->cast || !t->cast(p_object))
            continue;
        // Replaces the candidate only with a type derived from it, so the order of registration
        // does not matter between a base and its subclass.
        if (!best || t->IsA(best))
            best = t.get();
    }
    return best;
}

std::vector<const TypeInfo*> Registry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : TheStore().types)
        out.push_back(t.get());
    return out;
}

const TypeInfo* TypeInfo::Base() const {
    // typeid(void) marks a type without a base. The base is looked up on demand, so it may be
    // registered after the derived type; an unregistered base ends the walk like no base at all.
    return baseType == std::type_index(typeid(void)) ? nullptr : Registry::Find(baseType);
}

// Searches the type itself first, so its field wins over one with the same key in a base. At each
// step up, *p_instance is moved to the base part, which can lie at a different address, so it fits
// the field that is returned. After a miss it may no longer hold the value passed in.
const FieldInfo* TypeInfo::FindField(const std::string& p_key, void** p_instance) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const auto& f : t->fields)
            if (f.key == p_key)
                return &f;
        if (p_instance && t->toBase && *p_instance)
            *p_instance = t->toBase(*p_instance);
    }
    return nullptr;
}

const std::function<void(void*)>* TypeInfo::FindMethod(const std::string& p_name,
                                                       void** p_instance) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (auto it = t->methods.find(p_name); it != t->methods.end())
            return &it->second;
        if (p_instance && t->toBase && *p_instance)
            *p_instance = t->toBase(*p_instance);
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* p_other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == p_other)
            return true;
    return false;
}

std::vector<std::string> TypeInfo::FieldNames() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const auto& f : t->fields)
            out.push_back(f.key);
    return out;
}

std::vector<std::string> TypeInfo::MethodNames() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const auto& [name, call] : t->methods)
            out.push_back(name);
    return out;
}

void Registry::ReadFields(const TypeInfo& p_type, void* p_instance, const Json& p_fields,
                          LoadContext& p_ctx, const std::vector<std::string>& p_skip) {
    if (!p_fields.is_object())
        p_ctx.Fail("expected an object of " + p_type.name + " fields");
    for (const auto& [key, value] : p_fields.items()) {
        if (std::find(p_skip.begin(), p_skip.end(), key) != p_skip.end())
            continue;
        LoadContext::Segment seg(p_ctx, key);
        // A fresh copy for each key, since FindField moves the pointer while it climbs.
        void* owner = p_instance;
        const FieldInfo* field = p_type.FindField(key, &owner);
        if (!field) {
            std::vector<std::string> names = p_type.FieldNames();
            std::string hint = Closest(key, names);
            if (!hint.empty())
                p_ctx.Fail("expected a field of " + p_type.name + "; did you mean \"" + hint +
                           "\"?");
            if (names.empty())
                p_ctx.Fail("expected no fields: " + p_type.name + " has none");
            for (auto& n : names)
                n.insert(0, 1, '"').push_back('"');
            p_ctx.Fail("expected a field of " + p_type.name + ": " + Detail::JoinNames(names));
        }
        try {
            field->read(owner, value, p_ctx);
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& e) {
            // Whatever a reader trips over (the JSON library, a number conversion) is broken
            // content at this field, reported like any other.
            p_ctx.Fail(std::string("expected a readable value (") + e.what() + ")");
        }
    }
}

// ---- stored kinds -----------------------------------------------------------------------------

Json StoredKind<float>::Store(float v) {
    // JSON has no form for NaN or infinity, so they are stored as 0.
    if (!std::isfinite(v))
        return 0.0;
    char buffer[32];
    // Writes the shortest text that reads back as the same float and parses it as a double, so
    // 0.1f is stored as 0.1 and not as 0.10000000149011612. One byte is kept free for the
    // terminator that strtod needs.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, v);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

void StoredKind<float>::Restore(const Json& j, float& v, StoredRead& r) {
    if (!j.is_number()) {
        r.Problem("expected a number");
        return;
    }
    double value = j.get<double>();
    // Written as a negated comparison so that NaN is refused too. A value such as 1e39 would not
    // fit the cast below; after a problem v keeps its old value.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
        r.Problem("expected a number within the range of a float");
        return;
    }
    v = static_cast<float>(value);
}

} // namespace Engine
