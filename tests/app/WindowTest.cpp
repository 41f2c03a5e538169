// The game in a real window: an X server of its own (Xvfb) shows it, scripted taps play a little
// of a run and a screenshot is taken from the window's frame, in a portrait and a landscape window;
// a live window is resized mid-run and loses its focus, which pauses the run. Faults only the
// window path has (presenting, the window's size, the frame's layout in it, focus) show here.
// Without Xvfb the test is skipped with a message.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/PngPicture.h"
#include "support/Program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// An X server on a free display number, stopped with the object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int n = 90 + static_cast<int>(getpid() % 50); n < 240; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (fs::exists(socket) || fs::exists(lock))
                continue;
            const std::string display = ":" + std::to_string(n);
            const char* args[] = {"Xvfb",         display.c_str(), "-screen", "0",
                                  "1600x1200x24", "-nolisten",     "tcp",     nullptr};
            if (posix_spawnp(&_pid, "Xvfb", nullptr, nullptr, const_cast<char**>(args), environ) !=
                0) {
                _why = "Xvfb is not installed (scripts/install-deps.sh installs it)";
                _pid = 0;
                return;
            }
            for (int i = 0; i < 100; ++i) {
                if (fs::exists(socket)) {
                    _display = display;
                    return;
                }
                int status = 0;
                if (waitpid(_pid, &status, WNOHANG) == _pid) {
                    _pid = 0;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            Stop();
            _why = "Xvfb did not start on " + display;
            return;
        }
        _why = "no free display number for Xvfb";
    }
    ~VirtualDisplay() { Stop(); }
    bool ok() const { return !_display.empty(); }
    const std::string& display() const { return _display; }
    const std::string& why() const { return _why; }

private:
    void Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
            _pid = 0;
        }
    }
    pid_t _pid = 0;
    std::string _display, _why;
};

TEST(WindowTest, ThePortraitAndALandscapeWindowPlayAndShowTheRun) {
    VirtualDisplay x;
    if (!x.ok())
        GTEST_SKIP() << "no virtual display: " << x.why();
    TestSupport::ScratchFolder folder("window");
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{540, 960}, Shape{960, 600}}) {
        const std::string size = std::to_string(shape.w) + "x" + std::to_string(shape.h);
        SCOPED_TRACE(size);
        const fs::path shot = folder.path() / ("window-" + size + ".png");
        const fs::path script = folder.path() / ("script-" + size + ".txt");
        std::ofstream(script) << "1.5 tap 540 1250\n2.0 tap 540 1250\n2.5 tap 540 1250\n"
                                 "3.0 tap 540 1250\n3.2 screenshot "
                              << shot.string() << "\n3.4 quit\n";
        // The test's surroundings draw offscreen; this run opens a window on the X server.
        const std::string command = "env -u SDL_VIDEODRIVER DISPLAY=" + x.display() + " ";
        std::string line = command + TAVVIK_BINARY + " --size " + size +
                           " --seed 3 --seconds 20 --data-dir " +
                           (folder.path() / ("window-data-" + size)).string() + " --script " +
                           script.string() + " 2>&1";
        FILE* pipe = popen(line.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 0) << output;
        ASSERT_TRUE(fs::exists(shot)) << output;
        TestSupport::PngPicture picture(shot.string());
        ASSERT_NE(picture.surface, nullptr);
        EXPECT_EQ(picture.surface->w, shape.w) << "the frame fills the window";
        EXPECT_EQ(picture.surface->h, shape.h);
        // Drawn edge to edge: no black bars, and more than one colour.
        int black = 0, same = 0;
        const auto* first = picture.Bytes(shape.w / 2, shape.h / 2);
        for (int y = 0; y < shape.h; y += 10)
            for (int xx = 0; xx < shape.w; xx += 10) {
                const auto* p = picture.Bytes(xx, y);
                black += p[0] < 8 && p[1] < 8 && p[2] < 8;
                same += p[0] == first[0] && p[1] == first[1] && p[2] == first[2];
            }
        const int samples = (shape.h / 10 + 1) * (shape.w / 10 + 1);
        EXPECT_LT(black, samples / 50);
        EXPECT_LT(same, samples / 2);
        if (const char* keep = std::getenv("TAVVIK_KEEP_SCREENSHOTS")) {
            fs::create_directories(keep);
            fs::copy_file(shot, fs::path(keep) / shot.filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
}

// Plays the game in a window on the display with a script; returns the program's output.
std::string PlayInWindow(const VirtualDisplay& p_x, const std::string& p_args, int* p_status) {
    const std::string line = "env -u SDL_VIDEODRIVER DISPLAY=" + p_x.display() + " " +
                             TAVVIK_BINARY + " " + p_args + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return "could not start the game";
    std::string output;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    *p_status = pclose(pipe);
    return output;
}

TEST(WindowTest, ALiveWindowResizesAndLosingTheFocusPausesTheRun) {
    VirtualDisplay x;
    if (!x.ok())
        GTEST_SKIP() << "no virtual display: " << x.why();
    TestSupport::ScratchFolder folder("window-live");
    const fs::path wide = folder.path() / "resized.png";
    const fs::path paused = folder.path() / "unfocused.png";
    const fs::path script = folder.path() / "script.txt";
    const fs::path report = folder.path() / "report.jsonl";
    std::ofstream(script) << "1.5 tap 540 1250\n2.0 tap 540 1250\n2.4 resize 900 600\n"
                             "2.5 tap 540 1250\n3.0 tap 540 1250\n3.2 screenshot "
                          << wide.string() << "\n3.4 focus lost\n5.2 screenshot " << paused.string()
                          << "\n5.6 quit\n";
    int status = 0;
    const std::string output = PlayInWindow(x,
                                            "--size 540x960 --seed 3 --seconds 20 --data-dir " +
                                                (folder.path() / "data").string() + " --script " +
                                                script.string() + " --report " + report.string(),
                                            &status);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;

    // The frame follows the window's new shape, drawn edge to edge.
    ASSERT_TRUE(fs::exists(wide)) << output;
    TestSupport::PngPicture picture(wide.string());
    ASSERT_NE(picture.surface, nullptr);
    EXPECT_EQ(picture.surface->w, 900);
    EXPECT_EQ(picture.surface->h, 600);
    int black = 0, samples = 0;
    for (int y = 0; y < 600; y += 10)
        for (int xx = 0; xx < 900; xx += 10, ++samples) {
            const auto* p = picture.Bytes(xx, y);
            black += p[0] < 8 && p[1] < 8 && p[2] < 8;
        }
    EXPECT_LT(black, samples / 50) << "no bars and nothing left undrawn after the resize";
    EXPECT_TRUE(fs::exists(paused)) << "the game still draws while it waits";

    // The run's clock stopped when the focus went at 3.4 s: the run, started at 1.5 s, ends at
    // the quit with about two seconds flown, not four.
    std::ifstream lines(report);
    std::string first;
    ASSERT_TRUE(std::getline(lines, first)) << output;
    ASSERT_NE(first.find("\"end\":\"quit\""), std::string::npos) << first;
    const size_t at = first.find("\"seconds\":");
    ASSERT_NE(at, std::string::npos) << first;
    const double seconds = std::stod(first.substr(at + 10));
    EXPECT_GT(seconds, 1.0) << first;
    EXPECT_LT(seconds, 3.0) << "the run went on without its player: " << first;
}

} // namespace
