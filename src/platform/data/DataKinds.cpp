#include "platform/data/DataKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace Engine {
// ---- built-in kinds ---------------------------------------------------------------------------

namespace {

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
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        c.Fail("expected a number within the range of a float (about 3.4e38)");
    return static_cast<float>(value);
}

// Reads [a, b, ...] or {"x": a, ...} into p_out; p_min of the p_keys must be given.
void ReadComponents(const Json& j, LoadContext& c, const std::vector<const char*>& p_keys,
                    size_t p_min, float* p_out, const std::string& p_expected) {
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
    if (given != j.size() || given < p_min)
        c.Fail(p_expected);
}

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
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0)
                c.Fail(expected);
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        v = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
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
    if (!Resources::IsSafeName(name))
        c.Fail("expected a template name inside the content folder (absolute paths and \"..\" are "
               "refused)");
    if (!Resources::HasTemplate(name))
        c.Fail("expected the name of a template, but there is no " + Resources::TemplateFile(name));
    v.name = std::move(name);
}

// ---- method calls -----------------------------------------------------------------------------

bool MethodCall::Invoke() const {
    if (!target || !call)
        return false;
    call(instance);
    return true;
}

void InvokeAll(const MethodCalls& p_calls) {
    // A call may load a scene or destroy the caller: work on a copy.
    MethodCalls calls = p_calls;
    for (const auto& call : calls)
        call.Invoke();
}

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
    v = {};
    v.method = j["method"].get<std::string>();
    {
        LoadContext::Segment s(c, "target");
        DataKind<Ref<Component>>::Read(j["target"], v.target, c);
        if (j["target"].get_ref<const std::string&>().empty())
            c.Fail("expected a path to the component to call");
    }
    MethodCall* target = &v;
    LoadContext* ctx = &c;
    std::string where = c.JsonPath() + "/method";
    // Runs after the target's own fixup, which was queued first.
    c.fixups.emplace_back([target, ctx, where] {
        Component* comp = target->target.Get();
        const TypeInfo* type = Registry::TypeOf(comp);
        void* instance = type && type->cast ? type->cast(comp) : nullptr;
        const auto* method = type ? type->FindMethod(target->method, &instance) : nullptr;
        if (!method) {
            std::vector<std::string> names =
                type ? type->MethodNames() : std::vector<std::string>{};
            for (auto& n : names)
                n.insert(0, 1, '"').push_back('"');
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
