// The content loader on hostile JSON: the input is parsed as a content file and built as a scene
// and as a template, with the game's own types and templates at hand. Broken content must be a
// ContentError (the program's exit code 2), never a crash or another exception.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/data/Instantiate.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace fs = std::filesystem;

namespace {

// A copy of the game's content with room for the fuzzed files.
struct Setup {
    fs::path root;
    Engine::Runtime runtime;
    Setup() {
        root = fs::temp_directory_path() / ("tavvik-fuzz-content-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(TAVVIK_CONTENT_DIR, root, fs::copy_options::recursive);
        Engine::Resources::SetContentRoot(root);
        Engine::Log::SetHook([](Engine::LogLevel, const std::string&) {});
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void Write(const fs::path& p_path, const std::string& p_text) {
    std::ofstream(p_path, std::ios::binary | std::ios::trunc) << p_text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
    Setup& setup = TheSetup();
    const std::string text(reinterpret_cast<const char*>(p_data), p_size);
    try {
        Engine::Resources::ParseJson(text, "fuzz.json");
    } catch (const Engine::ContentError&) {
        return 0; // not JSON we would load: the parser's error is enough
    }
    Write(setup.root / "scenes" / "Fuzz.json", text);
    Write(setup.root / "templates" / "Fuzz.json", text);
    // The files changed: forget the parsed copies (the game's own files are parsed again).
    Engine::Resources::SetContentRoot(setup.root);
    for (const char* file : {"scenes/Fuzz.json", "templates/Fuzz.json"}) {
        try {
            Engine::Detail::BuildAndDiscard(file);
        } catch (const Engine::ContentError&) {
        }
    }
    return 0;
}
