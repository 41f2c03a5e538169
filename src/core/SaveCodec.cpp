#include "core/SaveCodec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace Tavvik {
namespace {

using Json = nlohmann::ordered_json;

// ---- writing ------------------------------------------------------------------------------------

// Floats are written in their shortest form that reads back to the same float (0.1, not
// 0.10000000149011612). JSON has no NaN or infinity: those are written as 0.
Json FloatJson(float p_value) {
    if (!std::isfinite(p_value))
        return 0.0;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, p_value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

Json Write(bool p_value) {
    return p_value;
}
Json Write(int p_value) {
    return p_value;
}
Json Write(float p_value) {
    return FloatJson(p_value);
}
Json Write(const std::string& p_value) {
    return p_value;
}
Json Write(MissionGoal p_value) {
    return static_cast<std::int32_t>(p_value);
}
Json Write(MissionType p_value) {
    return static_cast<std::int32_t>(p_value);
}
Json Write(const Mission& p_value);
Json Write(const MissionData& p_value);
Json Write(const std::optional<Mission>& p_value) {
    return Write(p_value.value_or(Mission{}));
}
template <class T> Json Write(const std::vector<T>& p_values) {
    Json array = Json::array();
    for (const T& v : p_values)
        array.push_back(Write(v));
    return array;
}

// ---- reading ------------------------------------------------------------------------------------

// Where a value sits in the record ("m_missionStack[3].m_goal"); spelt out only for a message.
struct KeyPath {
    const KeyPath* parent = nullptr;
    const char* key = nullptr; // a field, or nothing for an array entry
    std::size_t index = 0;

    std::string Text() const {
        std::string head = parent ? parent->Text() : std::string();
        if (!key)
            return head + "[" + std::to_string(index) + "]";
        return head.empty() ? std::string(key) : head + "." + key;
    }
};

[[noreturn]] void WrongType(const KeyPath& p_key, const char* p_expected) {
    std::string where = p_key.parent || p_key.key ? p_key.Text() : std::string("the record");
    throw SaveFormatError(where + ": expected " + p_expected);
}

void Read(const Json& j, bool& v, const KeyPath& key) {
    if (!j.is_boolean())
        WrongType(key, "true or false");
    v = j.get<bool>();
}
void Read(const Json& j, int& v, const KeyPath& key) {
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        auto n = j.get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            v = static_cast<int>(n);
            return;
        }
    } else if (j.is_number_unsigned()) {
        auto n = j.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            v = static_cast<int>(n);
            return;
        }
    }
    WrongType(key, "a whole number within 32 bits");
}
void Read(const Json& j, float& v, const KeyPath& key) {
    if (!j.is_number())
        WrongType(key, "a number");
    v = static_cast<float>(j.get<double>());
}
void Read(const Json& j, std::string& v, const KeyPath& key) {
    if (!j.is_string())
        WrongType(key, "a string");
    v = j.get<std::string>();
}
template <class E>
requires std::is_enum_v<E>
void Read(const Json& j, E& v, const KeyPath& key) {
    int n = 0;
    Read(j, n, key);
    v = static_cast<E>(n);
}
void Read(const Json& j, Mission& v, const KeyPath& key);
void Read(const Json& j, MissionData& v, const KeyPath& key);
void Read(const Json& j, std::optional<Mission>& v, const KeyPath& key) {
    // An older or hand-edited file may say null: that is no mission.
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!v)
        v.emplace();
    Read(j, *v, key);
}
template <class T> void Read(const Json& j, std::vector<T>& v, const KeyPath& key) {
    if (!j.is_array())
        WrongType(key, "an array");
    std::vector<T> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        Read(j[i], values[i], KeyPath{&key, nullptr, i});
    v = std::move(values);
}

// ---- the stored fields, in file order -----------------------------------------------------------

template <class R, class F> void MissionFields(R& m, F&& f) {
    f("m_gameCount", m.m_gameCount);
    f("m_missionDataIndex", m.m_missionDataIndex);
    f("m_progression", m.m_progression);
    f("m_progressionPrevious", m.m_progressionPrevious);
    f("m_new", m.m_new);
    f("m_difficulty", m.m_difficulty);
    f("m_conditionSkin", m.m_conditionSkin);
    f("m_conditionAction", m.m_conditionAction);
    f("m_number", m.m_number);
}

template <class R, class F> void MissionDataFields(R& d, F&& f) {
    f("m_index", d.m_index);
    f("m_text", d.m_text);
    f("m_goal", d.m_goal);
    f("m_goalValues", d.m_goalValues);
    f("m_type", d.m_type);
    f("m_conditionSkin", d.m_conditionSkin);
    f("m_conditionAction", d.m_conditionAction);
    f("m_conditionContext", d.m_conditionContext);
}

template <class R, class F> void UserFields(R& u, F&& f) {
    f("m_localNotificationReminderAsked", u.m_localNotificationReminderAsked);
    f("m_animationSkinUnlocked", u.m_animationSkinUnlocked);
    f("m_newSkin", u.m_newSkin);
    f("m_missionDifficulty", u.m_missionDifficulty);
    f("m_missionCount", u.m_missionCount);
    f("m_minigameDifficulty", u.m_minigameDifficulty);
    f("m_minigameFailCount", u.m_minigameFailCount);
    f("m_consecutivePlay", u.m_consecutivePlay);
    f("m_adWatchCount", u.m_adWatchCount);
    f("m_shareCount", u.m_shareCount);
    f("m_playTime", u.m_playTime);
    f("m_currencyCount", u.m_currencyCount);
    f("m_deadCount", u.m_deadCount);
    f("m_lastSession", u.m_lastSession);
    f("m_missionTimerCount", u.m_missionTimerCount);
    f("m_gameCounter", u.m_gameCounter);
    f("m_giftCounter", u.m_giftCounter);
    f("m_adRewardCounter", u.m_adRewardCounter);
    f("m_currency", u.m_currency);
    f("m_bestScore", u.m_bestScore);
    f("m_skins", u.m_skins);
    f("m_skinSelected", u.m_skinSelected);
    f("m_nextGiftTimestamp", u.m_nextGiftTimestamp);
    f("m_randomSelection", u.m_randomSelection);
    f("m_mission", u.m_mission);
    f("m_missionStack", u.m_missionStack);
    f("m_adRewardStack", u.m_adRewardStack);
    f("m_minigameCount", u.m_minigameCount);
    f("m_musicMute", u.m_musicMute);
    f("m_sfxMute", u.m_sfxMute);
}

template <class R, class Fields> Json WriteObject(const R& p_record, Fields p_fields) {
    Json object = Json::object();
    p_fields(p_record, [&](const char* key, const auto& value) { object[key] = Write(value); });
    return object;
}

template <class R, class Fields>
void ReadObject(const Json& j, R& p_record, const KeyPath& p_key, Fields p_fields) {
    if (!j.is_object())
        WrongType(p_key, "an object");
    p_fields(p_record, [&](const char* key, auto& value) {
        auto it = j.find(key);
        if (it != j.end())
            Read(*it, value, KeyPath{p_key.parent || p_key.key ? &p_key : nullptr, key});
    });
}

auto missionFields = [](auto& r, auto&& f) { MissionFields(r, f); };
auto missionDataFields = [](auto& r, auto&& f) { MissionDataFields(r, f); };
auto userFields = [](auto& r, auto&& f) { UserFields(r, f); };

Json Write(const Mission& p_value) {
    return WriteObject(p_value, missionFields);
}
Json Write(const MissionData& p_value) {
    return WriteObject(p_value, missionDataFields);
}
void Read(const Json& j, Mission& v, const KeyPath& key) {
    ReadObject(j, v, key, missionFields);
}
void Read(const Json& j, MissionData& v, const KeyPath& key) {
    ReadObject(j, v, key, missionDataFields);
}

void AppendUtf16(std::string& p_out, std::uint32_t p_unit) {
    p_out.push_back(static_cast<char>(p_unit & 0xFF));
    p_out.push_back(static_cast<char>(p_unit >> 8));
}

} // namespace

std::string SaveCodec::ToJson(const UserData& p_user) {
    return WriteObject(p_user, userFields).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void SaveCodec::FromJson(std::string_view p_json, UserData& p_user) {
    Json j = Json::parse(p_json, nullptr, false);
    if (j.is_discarded())
        throw SaveFormatError("not valid JSON");
    ReadObject(j, p_user, KeyPath{}, userFields);
}

std::string SaveCodec::Utf8ToUtf16Le(std::string_view p_text) {
    std::string out;
    out.reserve(p_text.size() * 2);
    const auto* s = reinterpret_cast<const unsigned char*>(p_text.data());
    std::size_t n = p_text.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t c = s[i];
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        bool valid = length > 0 && i + length <= n;
        if (valid && length > 1) {
            c &= 0xFF >> (length + 1);
            for (std::size_t k = 1; k < length; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                c = (c << 6) | (s[i + k] & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are not text.
            static constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (valid && (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
                valid = false;
        }
        if (!valid) {
            AppendUtf16(out, 0xFFFD);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            AppendUtf16(out, 0xD800 + (c >> 10));
            AppendUtf16(out, 0xDC00 + (c & 0x3FF));
        } else {
            AppendUtf16(out, c);
        }
        i += length;
    }
    return out;
}

std::string SaveCodec::Utf16LeToUtf8(std::string_view p_bytes) {
    if (p_bytes.size() % 2 != 0)
        throw SaveFormatError("not UTF-16 text (odd length)");
    const auto* s = reinterpret_cast<const unsigned char*>(p_bytes.data());
    std::size_t units = p_bytes.size() / 2;
    auto unit = [&](std::size_t k) -> std::uint32_t { return s[2 * k] | (s[2 * k + 1] << 8); };
    std::string out;
    out.reserve(units);
    for (std::size_t k = 0; k < units; ++k) {
        std::uint32_t c = unit(k);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (k + 1 >= units || unit(k + 1) < 0xDC00 || unit(k + 1) > 0xDFFF)
                throw SaveFormatError("not UTF-16 text (lone surrogate)");
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            throw SaveFormatError("not UTF-16 text (lone surrogate)");
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace Tavvik
