/*
 * Keeps the registry of types that content can name, and reads JSON into their fields, references
 * and method calls. ReadFields finds the field for each key, in the type or its bases, and calls
 * its reader, which lands in one of the built-in kinds here or in one defined elsewhere.
 * References and method calls need objects that may not exist yet, so the work of finding them is
 * queued as fixups on the LoadContext and done by RunFixups. Errors in content leave as a
 * ContentError carrying the file and JSON path.
 */
#include "platform/data/Data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "platform/data/Resources.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Engine {

// ---- registry ---------------------------------------------------------------------------------

namespace {

// types owns the entries in the order of registration, and both maps point into it. Since each
// entry is allocated on its own, those pointers stay valid when the vector grows.
struct Store {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Built on first use, because types are registered from static initialisers, whose order across
// source files is not fixed.
Store& TheStore() {
    static Store store;
    return store;
}

// Levenshtein distance, for "did you mean" hints.
size_t Distance(const std::string& a, const std::string& b) {
    // A single row of the distance table is enough: before each pass row[j] is the distance from
    // the first i - 1 letters of a to the first j letters of b. It starts as the cost of building
    // b from nothing.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, as it is the diagonal neighbour of
            // the next column.
            size_t up = row[j];
            // Letters that differ only in case cost nothing, so "Speed" is at distance 0 from
            // "speed" and makes a perfect hint.
            size_t cost = std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + cost});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string Closest(const std::string& p_key, const std::vector<std::string>& p_names) {
    std::string best;
    // One more than the largest distance accepted. A key of 5 letters allows 2 edits, one of 12
    // letters allows 4; with nothing that near, the result is empty and the caller gives no hint.
    // On a tie the earlier name wins.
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

// JSON Pointer escaping: a key "a/b~c" becomes "a~1b~0c", so a slash inside a key cannot be taken
// for a step in the path.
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

// Binds Transform so that "#Transform" paths work; it is built in, never added from data.
const bool g_transformRegistered = [] {
    Registry::Register<Transform>("Transform");
    const_cast<TypeInfo*>(Registry::Of<Transform>())->newComponent = nullptr;
    return true;
}();

} // namespace

// Three names come out as "a, b or c", two as "a or b", and an empty list as an empty string.
std::string Detail::JoinNames(const std::vector<std::string>& p_names) {
    std::string out;
    for (size_t i = 0; i < p_names.size(); ++i) {
        if (i)
            out += i + 1 == p_names.size() ? " or " : ", ";
        out += p_names[i];
    }
    return out;
}

// Returns null when the type is already there under the same name, so registering it again is
// harmless and the first entry stays. One type under two names, or two types under one name,
// throws. The checks come before the first change, so a refused entry leaves the store untouched.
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

// Looks up the dynamic type of the object first and scans the registry only when that exact class
// was never registered.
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
        // A candidate replaces the best so far only when it derives from it, so the order of
        // registration does not matter along one line of descent: with A and B deriving from A, B
        // wins whether it is met first or second.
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

// void marks a type without a base. The base is looked up on each call rather than stored, so a
// derived type may be registered before its base; a base that is not registered ends the walk like
// no base at all.
const TypeInfo* TypeInfo::Base() const {
    return baseType == std::type_index(typeid(void)) ? nullptr : Registry::Find(baseType);
}

// Searches from the derived type up, so a key in a derived type hides the same key in a base. If
// p_instance is given, it is moved along and ends up pointing at the part of the object that owns
// the field, which is what the field's read function needs. After a miss it may have moved too, so
// callers should pass a copy.
const FieldInfo* TypeInfo::FindField(const std::string& p_key, void** p_instance) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const auto& f : t->fields)
            if (f.key == p_key)
                return &f;
        // A base part can lie at another address than the whole object, so the untyped pointer has
        // to go through toBase at each step.
        if (p_instance && t->toBase && *p_instance)
            *p_instance = t->toBase(*p_instance);
    }
    return nullptr;
}

// The same walk as FindField, for methods: the function returned must be called with the pointer
// left in p_instance, not with the one passed in.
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

// A type counts as being itself, and null gives false.
bool TypeInfo::IsA(const TypeInfo* p_other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == p_other)
            return true;
    return false;
}

// Own fields come first, then those of each base. A key that a base repeats is listed twice.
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

// Writes only the fields that p_fields names; the others keep their values. p_skip holds keys that
// are passed over without a lookup. A failure stops at the bad key, with the fields before it
// already written.
void Registry::ReadFields(const TypeInfo& p_type, void* p_instance, const Json& p_fields,
                          LoadContext& p_ctx, const std::vector<std::string>& p_skip) {
    if (!p_fields.is_object())
        p_ctx.Fail("expected an object of " + p_type.name + " fields");
    for (const auto& [key, value] : p_fields.items()) {
        if (std::find(p_skip.begin(), p_skip.end(), key) != p_skip.end())
            continue;
        LoadContext::Segment seg(p_ctx, key);
        // Set afresh for every key, since FindField moves it to the base that owns the field.
        void* owner = p_instance;
        const FieldInfo* field = p_type.FindField(key, &owner);
        if (!field) {
            // The message goes from specific to general: a near match is suggested alone, a type
            // without fields says so, and otherwise every field is listed.
            std::vector<std::string> names = p_type.FieldNames();
            std::string hint = Closest(key, names);
            if (!hint.empty())
                p_ctx.Fail("expected a field of " + p_type.name + "; did you mean \"" + hint +
                           "\"?");
            if (names.empty())
                p_ctx.Fail("expected no fields: " + p_type.name + " has none");
            for (auto& n : names)
                n = "\"" + n + "\"";
            p_ctx.Fail("expected a field of " + p_type.name + ": " + Detail::JoinNames(names));
        }
        try {
            field->read(owner, value, p_ctx);
        } catch (const FatalError&) {
            // A ContentError from a nested reader already names its file and exact path, so it
            // passes unchanged. This handler has to stand before the general one.
            throw;
        } catch (const std::exception& e) {
            // Whatever a reader trips over (the JSON library, a number conversion) is broken
            // content at this field, reported like any other.
            p_ctx.Fail(std::string("expected a readable value (") + e.what() + ")");
        }
    }
}

// ---- load context -----------------------------------------------------------------------------

std::string LoadContext::JsonPath() const {
    if (path.empty())
        return "/";
    std::string out;
    // The segments "keys", "3" and "0" give "/keys/3/0".
    for (const auto& s : path)
        out += "/" + Escape(s);
    return out;
}

void LoadContext::Fail(const std::string& p_expected) const {
    throw ContentError(file, JsonPath(), p_expected);
}

// For checks that run after their Segments have closed, such as fixups: the caller saved the path
// earlier and passes it in.
void LoadContext::FailAt(const std::string& p_jsonPath, const std::string& p_expected) const {
    throw ContentError(file, p_jsonPath, p_expected);
}

namespace {

// Resolves a path of object names. A leading "/" starts at the top objects of the file, anything
// else at p_root, and an empty path is p_root itself. It never returns null: a path that leads
// nowhere throws, reported at p_context.
GameObject* FindFrom(GameObject* p_root, const std::vector<GameObject*>& p_tops,
                     const std::string& p_path, const std::string& p_context,
                     const LoadContext& c) {
    if (!p_path.empty() && p_path.front() == '/') {
        std::string rest = p_path.substr(1);
        std::string first = rest.substr(0, rest.find('/'));
        // "/Door/Hinge/Pin" splits into the top object "Door" and "Hinge/Pin" below it. The size
        // test keeps substr within the string when there is no second slash.
        std::string below = rest.size() > first.size() ? rest.substr(first.size() + 1) : "";
        for (GameObject* top : p_tops) {
            if (!top || top->name != first)
                continue;
            if (below.empty())
                return top;
            // Top objects may share a name, so if this one has nothing at the rest of the path the
            // search goes on with the next.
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

// Runs in rounds, because a fixup may queue more. The list is moved out first: adding to a vector
// while looping over it could invalidate the iteration. Within a round the order of queueing is
// kept, which method calls depend on.
void LoadContext::RunFixups() {
    while (!fixups.empty()) {
        auto batch = std::move(fixups);
        fixups.clear();
        for (auto& fix : batch)
            fix();
    }
}

// Turns "Path", "Path#Type" or "#Type" into the object, transform or component a field wants; with
// nothing before the "#" the component is sought on p_root. p_cast tells whether a component fits
// the type of the field. Failures are reported at p_where, as the JSON path of the field is no
// longer current by then.
Object* Detail::ResolveRef(const std::string& p_path, bool p_wantObject, bool p_wantTransform,
                           const std::function<bool(Object*)>& p_cast, GameObject* p_root,
                           const std::string& p_where, LoadContext& c) {
    auto hash = p_path.find('#');
    // Without a "#", hash is npos and substr takes the whole path.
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
        // With no type named, the first component that fits is taken, so an object with several of
        // them needs "#Type" to be exact.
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
        // The first component of the named type decides: if it does not fit the field, the read
        // fails and later components are not tried.
        if (!p_cast(comp.get()))
            c.FailAt(p_where, "expected a component of the field's type, but \"" + p_path +
                                  "\" is a " + typeName);
        return comp.get();
    }
    c.FailAt(p_where, "expected a " + typeName + " on \"" + object->name + "\" (\"" + p_path +
                          "\"), but it has none");
}

// ---- built-in kinds ---------------------------------------------------------------------------

namespace {

// Takes whole numbers in either notation: 3 and 3.0 both give 3, while 3.5 fails. A negative
// number for an unsigned type gets past the first test and is refused by the range check.
template <class I> void ReadInteger(const Json& j, I& v, LoadContext& c) {
    long double value = 0;
    if (j.is_number_integer())
        value = j.is_number_unsigned() ? static_cast<long double>(j.get<unsigned long long>())
                                       : static_cast<long double>(j.get<long long>());
    else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>())
        value = j.get<double>();
    else
        c.Fail(std::is_signed_v<I> ? "expected an integer"
                                   : "expected a whole number of 0 or more");
    // Has to come before the cast, since converting a floating value that the integer type cannot
    // hold is undefined.
    if (value < static_cast<long double>(std::numeric_limits<I>::min()) ||
        value > static_cast<long double>(std::numeric_limits<I>::max()))
        c.Fail("expected an integer from " + std::to_string(std::numeric_limits<I>::min()) +
               " to " + std::to_string(std::numeric_limits<I>::max()));
    v = static_cast<I>(value);
}

float Number(const Json& j, LoadContext& c, const char* p_what = "expected a number") {
    if (!j.is_number())
        c.Fail(p_what);
    // A double beyond the float range would turn into infinity: no position or size is that.
    double value = j.get<double>();
    // Written as a negated comparison so that NaN, for which every comparison is false, fails as
    // well.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        c.Fail("expected a number within the range of a float (about 3.4e38)");
    return static_cast<float>(value);
}

// Reads [a, b, ...] or {"x": a, ...} into p_out; p_min of the p_keys must be given.
void ReadComponents(const Json& j, LoadContext& c, const std::vector<const char*>& p_keys,
                    size_t p_min, float* p_out, const std::string& p_expected) {
    // Entries that are not given are left alone, so p_out must already hold the defaults. The
    // array form can only leave out entries at the end.
    if (j.is_array()) {
        if (j.size() < p_min || j.size() > p_keys.size())
            c.Fail(p_expected);
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Segment s(c, std::to_string(i));
            p_out[i] = Number(j[i], c);
        }
        return;
    }
    if (!j.is_object())
        c.Fail(p_expected);
    size_t given = 0;
    for (size_t i = 0; i < p_keys.size(); ++i) {
        auto it = j.find(p_keys[i]);
        if (it == j.end())
            continue;
        LoadContext::Segment s(c, p_keys[i]);
        p_out[i] = Number(*it, c);
        ++given;
    }
    // Catches unknown keys without a second loop: {"x": 1, "y": 2, "w": 3} has three members, but
    // only two were found under p_keys.
    if (given != j.size() || given < p_min)
        c.Fail(p_expected);
}

// Gives -1 for a character that is no hex digit, which callers must test before using the value.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

void DataKind<bool>::Read(const Json& j, bool& v, LoadContext& c) {
    if (!j.is_boolean())
        c.Fail("expected true or false");
    v = j.get<bool>();
}
// The integer kinds differ only in their range, which ReadInteger takes from the type of v.
void DataKind<int>::Read(const Json& j, int& v, LoadContext& c) {
    ReadInteger(j, v, c);
}
void DataKind<long>::Read(const Json& j, long& v, LoadContext& c) {
    ReadInteger(j, v, c);
}
void DataKind<long long>::Read(const Json& j, long long& v, LoadContext& c) {
    ReadInteger(j, v, c);
}
void DataKind<unsigned>::Read(const Json& j, unsigned& v, LoadContext& c) {
    ReadInteger(j, v, c);
}
void DataKind<float>::Read(const Json& j, float& v, LoadContext& c) {
    v = Number(j, c);
}
void DataKind<double>::Read(const Json& j, double& v, LoadContext& c) {
    if (!j.is_number())
        c.Fail("expected a number");
    v = j.get<double>();
    if (!std::isfinite(v))
        c.Fail("expected a finite number");
}
void DataKind<std::string>::Read(const Json& j, std::string& v, LoadContext& c) {
    if (!j.is_string())
        c.Fail("expected a string");
    v = j.get<std::string>();
}

void DataKind<Vector2>::Read(const Json& j, Vector2& v, LoadContext& c) {
    float out[2] = {0, 0};
    ReadComponents(j, c, {"x", "y"}, 2, out, "expected a 2D vector [x, y]");
    v = {out[0], out[1]};
}

// With two components z becomes 0; it does not keep the value v had before.
void DataKind<Vector3>::Read(const Json& j, Vector3& v, LoadContext& c) {
    float out[3] = {0, 0, 0};
    ReadComponents(j, c, {"x", "y", "z"}, 2, out, "expected a vector [x, y] or [x, y, z]");
    v = {out[0], out[1], out[2]};
}

void DataKind<Color>::Read(const Json& j, Color& v, LoadContext& c) {
    const char* expected =
        "expected a colour [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\" / \"#rrggbbaa\"";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            c.Fail(expected);
        float channels[4] = {1, 1, 1, 1};
        // Steps over the digits in pairs: i is 0, 2, 4 and, with alpha, 6, and the digits stand at
        // i + 1 and i + 2, past the "#". "#ff8000" gives 1, 128/255 (about 0.5) and 0, and alpha
        // stays 1.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0)
                c.Fail(expected);
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        v = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    // Objects are refused here, so the names given to ReadComponents below serve only to set the
    // maximum of four entries.
    if (!j.is_array())
        c.Fail(expected);
    float out[4] = {1, 1, 1, 1};
    ReadComponents(j, c, {"r", "g", "b", "a"}, 3, out, expected);
    v = {out[0], out[1], out[2], out[3]};
}

void DataKind<Rect>::Read(const Json& j, Rect& v, LoadContext& c) {
    float out[4] = {0, 0, 0, 0};
    ReadComponents(j, c, {"x", "y", "width", "height"}, 4, out,
                   "expected a rectangle [x, y, width, height]");
    v = {out[0], out[1], out[2], out[3]};
}

// Null and an empty string both mean no template and clear the reference. Any other name must
// belong to an existing template, so a missing one shows up at load and not at first use.
void DataKind<TemplateRef>::Read(const Json& j, TemplateRef& v, LoadContext& c) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string())
        c.Fail("expected the name of a template");
    std::string name = j.get<std::string>();
    if (name.empty()) {
        v = {};
        return;
    }
    // Tested before HasTemplate, so a name that points outside the content folder is refused
    // before it is looked up.
    if (!Resources::IsSafeName(name))
        c.Fail("expected a template name inside the content folder (absolute paths and \"..\" are "
               "refused)");
    if (!Resources::HasTemplate(name))
        c.Fail("expected the name of a template, but there is no " + Resources::TemplateFile(name));
    v.name = std::move(name);
}

// ---- stored kinds -----------------------------------------------------------------------------

Json StoredKind<float>::Store(float v) {
    // JSON has no way to write infinity or NaN, so both are stored as 0.
    if (!std::isfinite(v))
        return 0.0;
    char buffer[32];
    // Goes through the shortest text that identifies the float: widening 0.1f directly would store
    // 0.10000000149011612, while this stores 0.1, which Restore narrows back to the same float.
    // to_chars writes no terminator, hence the byte kept free for it.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, v);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

// Unlike the content readers, this does not throw: it reports a problem and leaves v at the value
// it had.
void StoredKind<float>::Restore(const Json& j, float& v, StoredRead& r) {
    if (!j.is_number()) {
        r.Problem("expected a number");
        return;
    }
    double value = j.get<double>();
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
        r.Problem("expected a number within the range of a float");
        return;
    }
    v = static_cast<float>(value);
}

// ---- method calls -----------------------------------------------------------------------------

bool MethodCall::Invoke() const {
    // call is empty until the fixup queued by Read has run, so invoking earlier does nothing and
    // returns false.
    if (!target || !call)
        return false;
    call(instance);
    return true;
}

// Runs the calls in list order. One that cannot run is passed over, and the rest still run.
void InvokeAll(const MethodCalls& p_calls) {
    // A call may load a scene or destroy the caller: work on a copy.
    MethodCalls calls = p_calls;
    for (const auto& call : calls)
        call.Invoke();
}

// Works in two steps: the JSON is checked and the names kept now, and a fixup binds the method
// once the target is found. The fixup holds the addresses of v and c, so both must stay where they
// are until RunFixups is done; an element of a vector that still grows would not.
void DataKind<MethodCall>::Read(const Json& j, MethodCall& v, LoadContext& c) {
    const char* expected = "expected a call {\"target\": \"Path#Type\", \"method\": \"Name\"}";
    if (!j.is_object())
        c.Fail(expected);
    for (const auto& [key, value] : j.items()) {
        LoadContext::Segment s(c, key);
        if (key != "target" && key != "method")
            c.Fail("expected only \"target\" and \"method\" in a call");
        if (!value.is_string())
            c.Fail("expected a string");
    }
    if (!j.contains("target") || !j.contains("method"))
        c.Fail(expected);
    // Drops a function and instance bound by an earlier read, so an old call cannot run with the
    // new target.
    v = {};
    v.method = j["method"].get<std::string>();
    {
        LoadContext::Segment s(c, "target");
        DataKind<Ref<Component>>::Read(j["target"], v.target, c);
        // A call needs a target, so an empty path is an error here.
        if (j["target"].get_ref<const std::string&>().empty())
            c.Fail("expected a path to the component to call");
    }
    MethodCall* target = &v;
    LoadContext* ctx = &c;
    // Saved as text, because the path in the context will have changed by the time the fixup runs.
    std::string where = c.JsonPath() + "/method";
    // Runs after the target's own fixup, which was queued first.
    c.fixups.push_back([target, ctx, where] {
        Component* comp = target->target.Get();
        const TypeInfo* type = Registry::TypeOf(comp);
        // cast gives the address of the part that type describes, and FindMethod moves it on to
        // the base that declares the method. The pair of function and instance stored below has to
        // come from this same walk.
        void* instance = type && type->cast ? type->cast(comp) : nullptr;
        const auto* method = type ? type->FindMethod(target->method, &instance) : nullptr;
        if (!method) {
            // A target whose type is unknown has no names to offer, and the message then says "the
            // target" in place of a type name.
            std::vector<std::string> names =
                type ? type->MethodNames() : std::vector<std::string>{};
            for (auto& n : names)
                n = "\"" + n + "\"";
            ctx->FailAt(where,
                        "expected a method that " +
                            (type ? type->name : std::string("the target")) + " names for data" +
                            (names.empty() ? " (it names none)" : ": " + Detail::JoinNames(names)));
        }
        target->call = *method;
        target->instance = instance;
    });
}

} // namespace Engine
