// Tavvik's entry point: the command line, then the window loop or the headless loop.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/AppHooks.h"
#include "app/DeviceServices.h"
#include "platform/data/Data.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace {

// The values the command line writes into, with the defaults that hold when an option is absent.
// Main hands its fields to CLI11 by reference, parse fills them, and Main then checks and copies
// them into the AppConfig that RunApp gets. An optional keeps "not given" apart from a given
// value, which matters for the seed and the epoch, where 0 is a legal choice.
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
    // This default is text, not two numbers, so it takes the same path through Digits and the
    // range check as a size typed by the user.
    std::string size = "540x960";
    std::string scene;
    std::string safeArea;
    std::string contentDir;
    bool checkContent = false;
    std::string shareDir;
    // Main compares this with the three accepted words after parsing, so the default has to stay
    // one of them.
    std::string videos = "ready";
    std::string leaderboard; // empty: the settings file decides
    bool noAnalytics = false;
    std::string record;
    std::string verify;
};

// Prints one line on stderr and hands back exit code 2, so a caller can write "return Fail(...)".
// Code 3 is kept for a replay whose score does not match, so a bad command line can be told apart
// from it.
int Fail(const std::string& p_message) {
    std::fprintf(stderr, "tavvik: %s\n", p_message.c_str());
    return 2;
}

// A whole number from its decimal digits only (no sign, no spaces, no exponent); nullopt when it
// is not one or does not fit.
std::optional<long long> Digits(const std::string& p_text) {
    // Twelve digits at most means the largest value is 999999999999, which fits a long long with
    // room to spare, so callers can add two results without overflow.
    if (p_text.empty() || p_text.size() > 12 ||
        p_text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(p_text.data(), p_text.data() + p_text.size(), value);
    if (error != std::errc() || end != p_text.data() + p_text.size())
        return std::nullopt;
    return value;
}

// Checks a number option's text before CLI11 converts it: a short message, never a huge number
// spelt out in full. NaN and infinities are refused.
CLI::Validator NumberIn(double p_low, double p_high, bool p_whole, const char* p_range) {
    // The lambda runs later, during parse, and copies the bounds but only the pointer to p_range.
    // That text must outlive the parser, as string literals do. CLI11 takes an empty returned
    // string as a pass and any other as the error message.
    return CLI::Validator(
        [=](std::string& p_text) -> std::string {
            std::string expected =
                std::string("expected ") + (p_whole ? "a whole number " : "a number ") + p_range;
            const char* begin = p_text.c_str();
            char* end = nullptr;
            // strtod sets errno on a range error but does not clear it on success, so an old
            // ERANGE would otherwise refuse a good number.
            errno = 0;
            double value = std::strtod(begin, &end);
            // Empty text needs its own test: strtod stops at once on the terminator, so it would
            // look like a fully read 0. The finite test is needed because NaN compares false
            // against both bounds and would slip between them.
            if (p_text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value) ||
                value < p_low || value > p_high || (p_whole && std::floor(value) != value))
                return expected;
            // strtod also reads forms such as "1e3", "+5" or " 7", which are whole in value. Whole
            // options take digits only, so "1000" passes and "1e3" does not.
            if (p_whole && p_text.find_first_not_of("0123456789") != std::string::npos)
                return expected;
            return {};
        },
        "", "NumberIn");
}

} // namespace

// Works in a fixed order: declare the options, parse, check what CLI11 did not, fill the config,
// and only then start the app. Each refusal returns before RunApp is called.
int Main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Tavvik: tap to flap, and the flock follows."};
    cli.add_flag("--headless", o.headless,
                 "no window: offscreen drawing, a manual 60 fps clock, silent audio");
    cli.add_option("--frames", o.frames, "stop after N frames (1 to 1000000000)")
        ->check(NumberIn(1, 1e9, true, "from 1 to 1000000000"));
    // The lower bound is above zero because a config value of 0 seconds is what an omitted option
    // becomes further down.
    cli.add_option("--seconds", o.seconds, "stop after S seconds of play (up to 1000000)")
        ->check(NumberIn(1e-3, 1e6, false, "from 0.001 to 1000000"));
    cli.add_option("--seed", o.seed, "seed of the random source (same seed and inputs, same play)")
        ->check(NumberIn(0, 4294967295.0, true, "from 0 to 4294967295"));
    cli.add_option("--epoch", o.epoch,
                   "Unix seconds the calendar starts at (gift timers, days of play)")
        ->check(NumberIn(0, 253402300799.0, true, "from 0 to 253402300799"));
    cli.add_option("--data-dir", o.dataDir,
                   "folder of the save file (default: the per-user data folder)");
    cli.add_option("--lang", o.lang, "language of the texts, e.g. English or French");
    cli.add_flag("--bot", o.bot, "an autopilot plays the runs and taps through the screens");
    cli.add_option("--runs", o.runs,
                   "stop after N ended runs (1 to 1000000); headless, a session of N runs may "
                   "last up to N x 30 minutes of game time")
        ->check(NumberIn(1, 1e6, true, "from 1 to 1000000"));
    cli.add_option("--script", o.script,
                   "timed input, one line each: <seconds> tap [x y] | swipe x0 y0 x1 y1 [s] | key "
                   "NAME | type TEXT | screenshot FILE | quit; headless without --frames or "
                   "--seconds, play "
                   "ends 10 s after the last line")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot, "write the last frame to FILE (PNG)");
    cli.add_option("--report", o.report,
                   "one JSON line per ended run and a summary (FILE or - for stdout)");
    cli.add_option("--size", o.size,
                   "headless frame size WxH, 16 to 8192 a side (default 540x960)");
    cli.add_option("--scene", o.scene,
                   "start in this scene instead of the first scene of the build");
    cli.add_option("--safe-area", o.safeArea,
                   "simulate a phone's cut-out: T,B,L,R in reference pixels");
    cli.add_option("--content-dir", o.contentDir,
                   "read content from DIR instead of the built-in folder")
        ->check(CLI::ExistingDirectory);
    cli.add_flag("--check-content", o.checkContent,
                 "load every content file without playing, report each broken one (exit 2 if any)");
    cli.add_option("--share-dir", o.shareDir,
                   "copy shared pictures into DIR (default: the pictures folder's Tavvik folder)");
    cli.add_option("--videos", o.videos,
                   "what the rewarded-video service reports: ready (default), none or fail");
    cli.add_option(
        "--leaderboard", o.leaderboard,
        "the leaderboard: local (a file in the data folder) or redis://HOST:PORT[/KEY], a board "
        "shared on a Redis server (password from TAVVIK_REDIS_PASSWORD); for this session, over "
        "the settings screen's choice (default local)");
    cli.add_flag("--no-analytics", o.noAnalytics,
                 "keep no analytics lines (analytics.jsonl in the data folder) this session, "
                 "whatever the settings say");
    cli.add_option(
        "--record", o.record,
        "write a replay of the session to FILE (seed, calendar, user record, frame steps, input), "
        "standing for its last ended run");
    cli.add_option(
        "--verify", o.verify,
        "play the replay in FILE headless and print its run's score: exit 0 when it matches the "
        "recorded score, 3 when not");
    cli.footer("Headless play without --frames or --seconds: the autopilot stops after one hour of "
               "game time (N x 30 minutes with --runs N) and says so on stderr when that cap ends "
               "the session; a script ends 10 s after its last line; anything else after 10 s.");
    try {
        // The fields of o hold only their defaults until this call returns.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        // Line breaks become spaces so that the error stays a single line.
        for (char& c : what)
            if (c == '\n')
                c = ' ';
        return Fail(what + " (see --help)");
    }

    Tavvik::AppConfig config;
    // Sizes and insets are checked here, before anything opens, each against its range.
    {
        // Splits at the first x: "540x960" gives "540" and "960". With "540x960x2" the second part
        // is "960x2", which Digits refuses, and a missing side is empty text, refused too.
        auto x = o.size.find('x');
        std::optional<long long> w, h;
        if (x != std::string::npos) {
            w = Digits(o.size.substr(0, x));
            h = Digits(o.size.substr(x + 1));
        }
        if (!w || !h)
            return Fail("--size: expected WxH such as 540x960, got \"" + o.size.substr(0, 40) +
                        "\"");
        // The limits come from AppConfig but the message spells them out, so a change to the
        // constants needs a change to the text, here and in the option's help.
        if (*w < Tavvik::AppConfig::MinSize || *w > Tavvik::AppConfig::MaxSize ||
            *h < Tavvik::AppConfig::MinSize || *h > Tavvik::AppConfig::MaxSize)
            return Fail("--size: expected each side from 16 to 8192 pixels, got \"" +
                        o.size.substr(0, 40) + "\"");
        // The narrowing to int comes after the range check, so no value is cut.
        config.width = static_cast<int>(*w);
        config.height = static_cast<int>(*h);
    }
    if (!o.safeArea.empty()) {
        const char* expected =
            "--safe-area: expected T,B,L,R in reference pixels such as 90,60,0,0 (top and bottom "
            "0 to 1920, left and right 0 to 1080)";
        std::optional<long long> v[4];
        std::size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            // The first three fields end at a comma and the fourth at the end of the text. For
            // "90,60,0,0" the ends are 2, 5, 7 and 9. A fifth number stays inside the fourth
            // field, whose comma makes Digits refuse it.
            std::size_t comma = i < 3 ? o.safeArea.find(',', at) : o.safeArea.size();
            if (comma == std::string::npos)
                return Fail(expected);
            v[i] = Digits(o.safeArea.substr(at, comma - at));
            at = comma + 1;
        }
        // The fields are tested before they are dereferenced. Opposite insets are limited by their
        // sum, not one by one: 1000,1000,0,0 is refused because 2000 exceeds 1920.
        if (at <= o.safeArea.size() || !v[0] || !v[1] || !v[2] || !v[3] || *v[0] + *v[1] > 1920 ||
            *v[2] + *v[3] > 1080)
            return Fail(expected);
        config.safeArea = {static_cast<float>(*v[0]), static_cast<float>(*v[1]),
                           static_cast<float>(*v[2]), static_cast<float>(*v[3])};
        // Set apart from the values so that a given 0,0,0,0 differs from no option at all.
        config.hasSafeArea = true;
    }
    config.headless = o.headless || o.checkContent; // a check opens no window and plays no sound
    // For frames, seconds and runs, 0 stands for "not given"; their validators refuse a typed 0,
    // so the two cannot be confused. Seed and epoch are passed on as optionals instead.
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
    config.checkContent = o.checkContent;
    config.shareDir = o.shareDir;
    // When the option is absent, the config keeps its own default.
    if (!o.leaderboard.empty()) {
        if (!Tavvik::DeviceServices::ValidLeaderboard(o.leaderboard))
            return Fail("--leaderboard: expected local or redis://HOST:PORT[/KEY], got \"" +
                        o.leaderboard + "\"");
        config.leaderboard = o.leaderboard;
    }
    // The flag can only switch analytics off; without it the config's own value stands.
    if (o.noAnalytics)
        config.analytics = false;
    config.record = o.record;
    config.verify = o.verify;
    // Both --verify and these options would decide the session's input, so the mix is refused
    // rather than one being silently dropped.
    if (!o.verify.empty() && (o.bot || !o.script.empty() || !o.record.empty()))
        return Fail("--verify plays a replay alone: no --bot, --script or --record with it");
    if (o.videos != "ready" && o.videos != "none" && o.videos != "fail")
        return Fail("--videos: expected ready, none or fail, got \"" + o.videos.substr(0, 40) +
                    "\"");
    config.videos = o.videos;
    // The app's result becomes the process exit code, through main.
    return Tavvik::RunApp(config);
}

int main(int argc, char** argv) {
    // Whatever the command line's own set-up throws (it allocates) ends in one line, never an
    // abort.
    try {
        // RunApp is called inside Main, so a standard exception that escapes the app is caught
        // here too and ends with code 2.
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavvik: %s\n", e.what());
        return 2;
    }
}
