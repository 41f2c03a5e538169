// The save decoder on hostile input: the JSON reader (any text), the UTF-16 reader and the whole
// decoder (Base64, cipher, UTF-16, JSON). Anything but SaveFormatError is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/SaveCodec.h"
#include "core/SaveFile.h"

namespace {
const std::string kKey = "fuzz-key-of-thirty-two-bytes-000"; // 32 bytes, fuzzing only
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
    const std::string input(reinterpret_cast<const char*>(p_data), p_size);
    using namespace Tavvik;
    try {
        UserData user;
        SaveCodec::FromJson(input, user);
        SaveCodec::ToJson(user);
    } catch (const SaveFormatError&) {
    }
    try {
        SaveCodec::Utf16LeToUtf8(input);
    } catch (const SaveFormatError&) {
    }
    SaveCodec::Utf8ToUtf16Le(input);
    try {
        UserData user;
        SaveFile::Decode(input, user, kKey);
    } catch (const SaveFormatError&) {
    }
    return 0;
}
