// Handlers the bus could not see stop the build: each case is compiled on its own by the
// project's compiler, and the cases that must fail are the ones a subscriber would never hear.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/TempFolder.h"

namespace {

struct Case {
    const char* name;
    const char* subscriber; // the class body after "class Listener"
    bool compiles;
};

// Compiles a translation unit that subscribes a Listener; true when the compiler accepts it.
bool Compiles(const std::string& p_subscriber) {
    const TestSupport::TempFolder folder("bus");
    const std::string source = (folder / "listener.cpp").string();
    std::ofstream(source) << "#include \"core/NotificationSystem.h\"\n"
                             "#include \"platform/runtime/Object.h\"\n"
                             "using namespace Tavvik;\n"
                             "struct Base : Engine::Object { public: void HandleEvent(const "
                             "GameOverEvent&) {} };\n"
                             "class Listener "
                          << p_subscriber
                          << ";\n"
                             "void Use(Listener* p) { NotificationSystem::Subscribe(p); }\n";
    const std::string command = std::string(TAVVIK_CXX_COMPILER) + " -std=c++20 -fsyntax-only -I" +
                                TAVVIK_SOURCE_DIR + "/src " + source + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(BusCompile, HandlersTheBusCannotSeeStopTheBuild) {
    const Case cases[] = {
        {"public handler",
         ": public Engine::Object { public: void HandleEvent(const PauseEvent&) {} }", true},
        {"public handler on a public base", ": public Base {}", true},
        {"no handler at all", ": public Engine::Object {}", true},
        {"private handler", ": public Engine::Object { void HandleEvent(const PauseEvent&) {} }",
         false},
        {"protected handler",
         ": public Engine::Object { protected: void HandleEvent(const PauseEvent&) {} }", false},
        {"handler on a private base", ": private Base { public: using Base::LifeToken; }", false},
        {"event taken by value",
         ": public Engine::Object { public: void HandleEvent(PauseEvent) {} }", false},
        {"handler returning a value",
         ": public Engine::Object { public: int HandleEvent(const PauseEvent&) { return 0; } }",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compiles(c.subscriber), c.compiles) << c.name;
}

} // namespace
