// The language-file reader on hostile XML: never a crash, however deep or broken the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/LanguageSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
    const std::string text(reinterpret_cast<const char*>(p_data), p_size);
    std::vector<std::string> problems;
    Tavvik::LanguageSettings::ParseLanguageXML(text, "lang/Fuzz/English.xml", &problems);
    return 0;
}
