// The --script reader on hostile text: a bad line is an InputScriptError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/autopilot/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
    const std::string text(reinterpret_cast<const char*>(p_data), p_size);
    try {
        Tavvik::InputScript::LoadText(text, "fuzz.txt");
    } catch (const Tavvik::InputScriptError&) {
    }
    return 0;
}
