// Tavvik's entry point: the command line, then the window loop or the headless loop.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "app/AppHooks.h"
#include "platform/runtime/Application.h"
#include "platform/data/Data.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace {

struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<unsigned> seed;
    std::optional<long long> epoch;
    std::string dataDir;
    std::string lang;
    bool bot = false;
    std::optional<int> runs;
    std::string script;
    std::string screenshot;
    std::string report;
    std::string size = "540x960";
    std::string scene;
    std::string safeArea;
    std::string contentDir;
    std::string shareDir;
    std::string videos = "ready";
};

int Fail(const std::string& p_message) {
    std::fprintf(stderr, "tavvik: %s\n", p_message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Tavvik: tap to flap, and the flock follows."};
    cli.add_flag("--headless", o.headless, "no window: offscreen drawing, a manual 60 fps clock, silent audio");
    cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", o.seconds, "stop after S seconds of play")->check(CLI::PositiveNumber);
    cli.add_option("--seed", o.seed, "seed of the random source (same seed and inputs, same play)");
    cli.add_option("--epoch", o.epoch, "Unix seconds the calendar starts at (gift timers, days of play)")
        ->check(CLI::Range(0LL, 253402300799LL));
    cli.add_option("--data-dir", o.dataDir, "folder of the save file (default: the per-user data folder)");
    cli.add_option("--lang", o.lang, "language of the texts, e.g. English or French");
    cli.add_flag("--bot", o.bot, "an autopilot plays the runs and taps through the screens");
    cli.add_option("--runs", o.runs, "stop after N ended runs")->check(CLI::PositiveNumber);
    cli.add_option("--script", o.script, "timed input, one line each: <seconds> tap [x y] | swipe x0 y0 x1 y1 [s] | key NAME | screenshot FILE | quit; headless without --frames or --seconds, play ends 10 s after the last line")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot, "write the last frame to FILE (PNG)");
    cli.add_option("--report", o.report, "one JSON line per ended run and a summary (FILE or - for stdout)");
    cli.add_option("--size", o.size, "headless frame size WxH (default 540x960)");
    cli.add_option("--scene", o.scene, "start in this scene instead of the first scene of the build");
    cli.add_option("--safe-area", o.safeArea, "simulate a phone's cut-out: T,B,L,R in reference pixels");
    cli.add_option("--content-dir", o.contentDir, "read content from DIR instead of the built-in folder")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--share-dir", o.shareDir, "copy shared pictures into DIR (default: the pictures folder's Tavvik folder)");
    cli.add_option("--videos", o.videos, "what the rewarded-video service reports: ready (default), none or fail");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        for (char& c : what)
            if (c == '\n') c = ' ';
        return Fail(what + " (see --help)");
    }

    Tavvik::AppConfig config;
    std::smatch m;
    static const std::regex sizeRe(R"(^(\d{2,5})x(\d{2,5})$)");
    if (!std::regex_match(o.size, m, sizeRe)) return Fail("--size: expected WxH such as 540x960, got \"" + o.size + "\"");
    config.width = std::stoi(m[1]);
    config.height = std::stoi(m[2]);
    if (!o.safeArea.empty()) {
        static const std::regex safeRe(R"(^(\d+),(\d+),(\d+),(\d+)$)");
        if (!std::regex_match(o.safeArea, m, safeRe))
            return Fail("--safe-area: expected T,B,L,R in reference pixels such as 90,60,0,0, got \"" + o.safeArea + "\"");
        config.safeArea = {std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
        config.hasSafeArea = true;
    }
    config.headless = o.headless;
    config.frames = o.frames.value_or(0);
    config.seconds = o.seconds.value_or(0);
    config.seed = o.seed;
    config.epoch = o.epoch;
    config.dataDir = o.dataDir;
    config.lang = o.lang;
    config.bot = o.bot;
    config.runs = o.runs.value_or(0);
    config.script = o.script;
    config.screenshot = o.screenshot;
    config.report = o.report;
    config.scene = o.scene;
    config.contentDir = o.contentDir;
    config.shareDir = o.shareDir;
    if (o.videos != "ready" && o.videos != "none" && o.videos != "fail")
        return Fail("--videos: expected ready, none or fail, got \"" + o.videos + "\"");
    config.videos = o.videos;
    return Tavvik::RunApp(config);
}
