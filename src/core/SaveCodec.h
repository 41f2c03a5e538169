#pragma once
// The user record's JSON form in the save file: one compact object, the fields in declaration
// order, no null anywhere. Reading fills a record in place: present keys replace fields, absent
// ones keep what the record had, unknown keys are ignored, and a value of the wrong JSON type
// keeps what the record had too (one bad value never costs the rest).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/UserData.h"

namespace Tavvik {

// The save's content cannot be used (not Base64, fails decryption, not JSON, wrong types).
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The save exists but may not be read (permissions): it must be left as it is.
class SaveUnreadableError : public SaveFormatError {
public:
    using SaveFormatError::SaveFormatError;
};

namespace SaveCodec {

std::string ToJson(const UserData& p_user);

// What reading a save found wrong with single values; the rest of the record reads as stored.
struct Problems {
    std::vector<std::string> damaged; // of the wrong type: the field keeps the value it had
    std::vector<std::string> clamped; // out of range: brought into range ("m_currency -5 -> 0")
    bool empty() const { return damaged.empty() && clamped.empty(); }
};
// Reads into p_user field by field. Throws SaveFormatError only when the text is not a JSON
// object at all; a field of the wrong type keeps the value p_user had (read into a fresh record:
// its default) and is named in the result.
Problems FromJson(std::string_view p_json, UserData& p_user);

// UTF-8 text to UTF-16 little-endian bytes without a byte-order mark (invalid UTF-8 becomes
// U+FFFD).
std::string Utf8ToUtf16Le(std::string_view p_text);
// The reverse; throws SaveFormatError for an odd byte count or a lone surrogate.
std::string Utf16LeToUtf8(std::string_view p_bytes);

} // namespace SaveCodec
} // namespace Tavvik
