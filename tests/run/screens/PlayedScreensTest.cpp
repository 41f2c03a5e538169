// The built game played from its first scene by a script, as a player would: the title, a pause
// with its countdown, and the game-over screen, each checked in its screenshot. Set
// TAVVIK_KEEP_SCREENSHOTS=DIR to keep the pictures and look at them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/PngPicture.h"

namespace fs = std::filesystem;

namespace {

struct Picture : TestSupport::PngPicture {
    explicit Picture(const fs::path& p_path) : PngPicture(p_path.string()) {}

    SDL_Color Pixel(int p_x, int p_y) const {
        const auto* p = Bytes(p_x, p_y);
        return {p[0], p[1], p[2], p[3]};
    }
    // The share of a reference rectangle (1080 x 1920 from the top left) close to a colour.
    float Share(SDL_Color p_colour, float p_x0, float p_y0, float p_x1, float p_y1,
                int p_tolerance = 24) const {
        int hits = 0, all = 0;
        const float sx = float(surface->w) / 1080.f, sy = float(surface->h) / 1920.f;
        for (int y = int(p_y0 * sy); y < int(p_y1 * sy); ++y)
            for (int x = int(p_x0 * sx); x < int(p_x1 * sx); ++x) {
                SDL_Color c = Pixel(x, y);
                ++all;
                hits += std::abs(c.r - p_colour.r) <= p_tolerance &&
                        std::abs(c.g - p_colour.g) <= p_tolerance &&
                        std::abs(c.b - p_colour.b) <= p_tolerance;
            }
        return all ? float(hits) / float(all) : 0.f;
    }
};

constexpr SDL_Color kLogoYellow{0xFF, 0xC8, 0x3D, 255};
constexpr SDL_Color kPanelPage{0xFF, 0xF8, 0xEC, 255};
constexpr SDL_Color kButtonGreen{0x4C, 0xD9, 0x64, 255};
constexpr SDL_Color kDarkText{0x2B, 0x24, 0x50, 255};
constexpr SDL_Color kWhite{0xFF, 0xFF, 0xFF, 255};

class PlayedScreens : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override {
        if (const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS")) {
            fs::create_directories(keep);
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().extension() == ".png")
                    fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
        }
    }
    // Plays the game headless with a script whose "@" stands for the pictures' folder.
    int Play(std::string p_script, std::string* p_output) {
        for (size_t at; (at = p_script.find('@')) != std::string::npos;)
            p_script.replace(at, 1, folder.string());
        std::ofstream(folder / "script.txt") << p_script;
        const std::string command =
            std::string("env -u TAVVIK_SAVE_KEY ASAN_OPTIONS=detect_leaks=0 ") + TAVVIK_BINARY +
            " --headless --seed 3 --data-dir " + (folder / "data").string() + " --script " +
            (folder / "script.txt").string() + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            p_output->append(buffer, n);
        int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TestSupport::TempFolder folder{"played"};
};

TEST_F(PlayedScreens, TitlePauseCountdownAndGameOverLookTheirPart) {
    std::string output;
    // The first scene shows the logo and moves on; a tap starts the run, P pauses it a little over
    // a second in, the popup's button resumes, and the untended flock falls to the result.
    const int code = Play("1.6 screenshot @/title.png\n"
                          "1.8 tap\n"
                          "3.1 key p\n"
                          "3.5 screenshot @/pause.png\n"
                          "3.7 tap 540 1150\n"
                          "4.2 screenshot @/countdown.png\n"
                          "10.5 screenshot @/gameover.png\n"
                          "11 quit\n",
                          &output);
    ASSERT_EQ(code, 0) << output;

    Picture title(folder / "title.png");
    ASSERT_TRUE(title) << output;
    EXPECT_GT(title.Share(kLogoYellow, 200, 250, 880, 700, 40), 0.08f) << "the logo over the flock";
    EXPECT_GT(title.Share(kWhite, 340, 1450, 740, 1560, 30), 0.05f) << "the tap hint's words";

    Picture pause(folder / "pause.png");
    ASSERT_TRUE(pause);
    EXPECT_GT(pause.Share(kPanelPage, 200, 620, 880, 900), 0.6f) << "the popup's page";
    EXPECT_GT(pause.Share(kPanelPage, 200, 620, 320, 900, 8), 0.9f);
    EXPECT_GT(pause.Share(kDarkText, 380, 650, 700, 900), 0.05f) << "the run's score on it";
    EXPECT_GT(pause.Share(kButtonGreen, 300, 1080, 780, 1220), 0.4f) << "the resume button";

    Picture countdown(folder / "countdown.png");
    ASSERT_TRUE(countdown);
    EXPECT_LT(countdown.Share(kPanelPage, 200, 620, 320, 900, 8), 0.05f) << "the popup has gone";
    // The countdown stands beside, below or above the flock, wherever the flock leaves room.
    float digit = 0.f;
    for (auto [cx, cy] : {std::pair{810, 920}, std::pair{540, 1440}, std::pair{540, 480}})
        digit = std::max(digit, countdown.Share(kWhite, cx - 70, cy - 190, cx + 70, cy + 140, 20));
    EXPECT_GT(digit, 0.15f) << "a big digit in the ring";

    Picture over(folder / "gameover.png");
    ASSERT_TRUE(over);
    EXPECT_GT(over.Share(kPanelPage, 160, 420, 920, 560), 0.6f) << "the score panel";
    EXPECT_GT(over.Share(kDarkText, 380, 500, 700, 640), 0.05f) << "the score on it";
    EXPECT_GT(over.Share(kButtonGreen, 300, 1040, 780, 1180), 0.4f) << "play again";
    EXPECT_GT(over.Share(kPanelPage, 0, 1800, 1080, 1920), 0.5f) << "the coin bar";
}

} // namespace
