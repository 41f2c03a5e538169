#pragma once
// The user record's JSON form in the save file: one compact object, the fields in declaration
// order, no null anywhere. Reading fills a record in place: present keys replace fields, absent
// ones keep what the record had, unknown keys are ignored, and a value of the wrong JSON type
// fails.
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/UserData.h"

namespace Tavvik {

// The save's content cannot be used (not Base64, fails decryption, not JSON, wrong types).
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace SaveCodec {

std::string ToJson(const UserData& p_user);
// Reads into p_user; throws SaveFormatError. On failure p_user may be half filled: read into a
// copy when that matters.
void FromJson(std::string_view p_json, UserData& p_user);

// UTF-8 text to UTF-16 little-endian bytes without a byte-order mark (invalid UTF-8 becomes
// U+FFFD).
std::string Utf8ToUtf16Le(std::string_view p_text);
// The reverse; throws SaveFormatError for an odd byte count or a lone surrogate.
std::string Utf16LeToUtf8(std::string_view p_bytes);

} // namespace SaveCodec
} // namespace Tavvik
