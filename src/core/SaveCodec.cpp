/*
 * Turns the user record into JSON and back, and converts text between UTF-8 and UTF-16. The field
 * lists name each stored member once and take a callback, so writing and reading walk the same
 * keys and cannot drift apart. Reading parses the text, fills the record key by key while
 * collecting problems, then clamps the counters. The UTF-16 converters stand apart from the record
 * and work on plain byte strings.
 */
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

// Values are written and read by the stored kinds of the field registry: the mission data's fields
// are its registered fields, declared once beside its content fields. The record itself and the
// current mission are only ever stored, so their fields are listed here, in file order.
using Engine::StoredKind;
using Engine::StoredRead;

// R is deduced as const when writing and non-const when reading, so one list serves both. The
// strings are the file's keys: after renaming one, the value stored under the old key is ignored
// and the field keeps what it had.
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

// The JSON type keeps insertion order, so the order of these calls is the order in the file. A new
// member is saved only once it is listed here.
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

// The general case; the plain overloads for a mission and an optional mission win over this
// template when the argument has exactly that type.
template <class T> Json Write(const T& p_value) {
    return StoredKind<T>::Store(p_value);
}
Json Write(const Mission& p_value) {
    Json object = Json::object();
    MissionFields(p_value, [&](const char* key, const auto& value) { object[key] = Write(value); });
    return object;
}
Json Write(const std::optional<Mission>& p_value) {
    // No null in the file: an empty mission is written with its defaults.
    return Write(p_value.value_or(Mission{}));
}

template <class T> void Read(const Json& j, T& v, StoredRead& r) {
    StoredKind<T>::Restore(j, v, r);
}
void Read(const Json& j, Mission& v, StoredRead& r) {
    if (!j.is_object()) {
        r.Problem("expected an object");
        return;
    }
    // Each nested read replaces r.path, so the parent's path is kept here and put back at the end.
    // A bad number inside the current mission is then reported as "m_mission.m_number", and the
    // next field does not inherit that path.
    const std::string path = r.path;
    MissionFields(v, [&](const char* key, auto& value) {
        auto it = j.find(key);
        if (it == j.end())
            return;
        r.path = path + "." + key;
        Read(*it, value, r);
    });
    r.path = path;
}
void Read(const Json& j, std::optional<Mission>& v, StoredRead& r) {
    // An older or hand-edited file may say null: that is no mission.
    if (j.is_null()) {
        v.reset();
        return;
    }
    // Reading starts from the mission already there, or from defaults, so keys missing from the
    // object have a value to keep.
    Mission mission = v.value_or(Mission{});
    const std::size_t before = r.problems.size();
    Read(j, mission, r);
    // An object is taken even when some of its fields were bad, since the good ones still count.
    // Anything else that raised a problem leaves v untouched, so an empty optional does not turn
    // into a default mission.
    if (j.is_object() || r.problems.size() == before)
        v = mission;
}

// Out-of-range values (a hostile or hand-edited file) are brought back into range; each one
// brought back is named.
void ClampCounters(UserData& u, std::vector<std::string>& p_clamped) {
    // Bounds are inclusive: a last session of 400 becomes 366 and is noted as "m_lastSession 400
    // -> 366", while 366 itself passes without a note.
    auto clamp = [&](const char* p_key, auto& p_value, long long p_low, long long p_high) {
        if (p_value >= p_low && p_value <= p_high)
            return;
        auto kept = p_value < p_low ? p_low : p_high;
        p_clamped.push_back(std::string(p_key) + " " + std::to_string(p_value) + " -> " +
                            std::to_string(kept));
        p_value = static_cast<std::remove_reference_t<decltype(p_value)>>(kept);
    };
    constexpr long long most = std::numeric_limits<int>::max();
    clamp("m_currency", u.m_currency, 0, UserData::MaxCurrency);
    clamp("m_currencyCount", u.m_currencyCount, 0, most);
    clamp("m_playTime", u.m_playTime, 0, most);
    clamp("m_gameCounter", u.m_gameCounter, 0, most);
    clamp("m_giftCounter", u.m_giftCounter, 0, most);
    clamp("m_adRewardCounter", u.m_adRewardCounter, 0, most);
    clamp("m_adWatchCount", u.m_adWatchCount, 0, most);
    clamp("m_shareCount", u.m_shareCount, 0, most);
    clamp("m_missionCount", u.m_missionCount, 0, most);
    clamp("m_minigameCount", u.m_minigameCount, 0, most);
    clamp("m_minigameFailCount", u.m_minigameFailCount, 0, most);
    clamp("m_consecutivePlay", u.m_consecutivePlay, 0, most);
    clamp("m_missionDifficulty", u.m_missionDifficulty, 0, most);
    clamp("m_minigameDifficulty", u.m_minigameDifficulty, 0, most);
    clamp("m_lastSession", u.m_lastSession, 0, 366);
}

// Writes the low byte first: 0x20AC becomes the bytes AC 20. Only the low 16 bits are kept, so
// larger code points must be split into surrogates beforehand.
void AppendUtf16(std::string& p_out, std::uint32_t p_unit) {
    p_out.push_back(static_cast<char>(p_unit & 0xFF));
    p_out.push_back(static_cast<char>(p_unit >> 8));
}

} // namespace

std::string SaveCodec::ToJson(const UserData& p_user) {
    Json object = Json::object();
    UserFields(p_user, [&](const char* key, const auto& value) { object[key] = Write(value); });
    // Indent -1 gives one line without spaces. With the replace handler, a string holding invalid
    // UTF-8 is written with U+FFFD in place of the bad bytes; the default handler would throw and
    // the record could not be saved.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

SaveCodec::Problems SaveCodec::FromJson(std::string_view p_json, UserData& p_user) {
    // With exceptions switched off, a syntax error comes back as a discarded value. Both throws
    // below happen before a field is touched, so p_user is unchanged when they fire.
    Json j = Json::parse(p_json, nullptr, false);
    if (j.is_discarded())
        throw SaveFormatError("not valid JSON");
    if (!j.is_object())
        throw SaveFormatError("the record: expected an object");
    StoredRead read;
    UserFields(p_user, [&](const char* key, auto& value) {
        auto it = j.find(key);
        if (it == j.end())
            return;
        read.path = key;
        Read(*it, value, read);
    });
    Problems problems;
    problems.damaged = std::move(read.problems);
    // Runs after the fields are read and over the record as a whole, so a counter absent from the
    // file is checked too.
    ClampCounters(p_user, problems.clamped);
    return problems;
}

std::string SaveCodec::Utf8ToUtf16Le(std::string_view p_text) {
    std::string out;
    out.reserve(p_text.size() * 2);
    const auto* s = reinterpret_cast<const unsigned char*>(p_text.data());
    std::size_t n = p_text.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t c = s[i];
        // The leading bits give the sequence length: 0xE2 >> 4 is 0xE, hence three bytes. A stray
        // continuation byte such as 0x82 matches no case and gets 0.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        // Also rejects a sequence cut off by the end of the text, which keeps the loop below
        // within the buffer.
        bool valid = length > 0 && i + length <= n;
        if (valid && length > 1) {
            // Strips the length bits from the lead byte, then each continuation byte adds six
            // bits. For E2 82 AC the mask is 0x0F, and c goes 0x2, 0x82, 0x20AC.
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
            // Moves on by one byte only, so a valid character right after a broken lead byte
            // survives: C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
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
            // The bounds test comes first so that a high surrogate at the very end is refused
            // without reading past the buffer.
            if (k + 1 >= units || unit(k + 1) < 0xDC00 || unit(k + 1) > 0xDFFF)
                throw SaveFormatError("not UTF-16 text (lone surrogate)");
            // Undoes the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step
            // of k skips the low half, which would otherwise be refused as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            throw SaveFormatError("not UTF-16 text (lone surrogate)");
        }
        // The shortest form that fits is chosen, as the UTF-8 reader above demands: 0x20AC takes
        // three bytes, E2 82 AC.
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
