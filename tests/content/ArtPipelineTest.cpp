// The art pipeline's outputs: every sprite the game looks up by name is there, at its size, with
// well-formed settings; every skin of the catalogue has its drawings; the tools fail loudly.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The build passes in the content and generated folders as macros. The tools folder is found as a
// sibling of the content folder, so TAVVIK_CONTENT_DIR must not end in a slash: parent_path()
// would then give the content folder itself.
const fs::path kContent = TAVVIK_CONTENT_DIR;
const fs::path kArt = fs::path(TAVVIK_GENERATED_DIR) / "art";
const fs::path kFonts = fs::path(TAVVIK_GENERATED_DIR) / "fonts";
const fs::path kTools = kContent.parent_path() / "tools" / "art";

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Width and height from the PNG header, or nothing when the file is not a PNG.
std::optional<Size> PngSize(const fs::path& p_path) {
    std::ifstream in(p_path, std::ios::binary);
    // Twenty-four bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then 4 each for width and height.
    std::array<unsigned char, 24> head{};
    // A missing file and one shorter than 24 bytes both fail this read, so callers see one result
    // for either, and no header field is taken from a partly filled array.
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return std::nullopt;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head.data(), kSignature, 8) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // PNG stores its numbers with the highest byte first. Each byte is widened to uint32_t before
    // the shift, because a byte of 0x80 or more shifted by 24 would not fit a signed int. The
    // bytes 0, 0, 0, 100 give 100.
    auto be32 = [&](int i) {
        return uint32_t(head[i]) << 24 | uint32_t(head[i + 1]) << 16 | uint32_t(head[i + 2]) << 8 |
               uint32_t(head[i + 3]);
    };
    return Size{be32(16), be32(20)};
}

json ReadJson(const fs::path& p_path) {
    std::ifstream in(p_path);
    // A missing or malformed file makes parse throw, and GoogleTest reports that as a failure of
    // the test that asked for it.
    return json::parse(in);
}

// Gives the bytes unchanged. A file that cannot be opened reads as an empty string rather than an
// error, so callers need a check that an empty text cannot pass.
std::string ReadText(const fs::path& p_path) {
    std::ifstream in(p_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The id as the skin display writes it: at least two digits (7 gives 07, 1001 gives 1001).
std::string SkinSuffix(int p_id) {
    // The longest int, sign included, takes 11 characters and a terminator, so 16 bytes hold any
    // id.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", p_id);
    return buffer;
}

// A decoded sprite as 32-bit RGBA, freed with the object.
struct Pixels {
    // Stays null when the file cannot be loaded or converted; callers must check it before they
    // use At.
    SDL_Surface* surface = nullptr;
    explicit Pixels(const fs::path& p_path) {
        if (SDL_Surface* loaded = IMG_Load(p_path.string().c_str())) {
            // Whatever layout the PNG decoded to, the copy has four bytes a pixel in the order
            // red, green, blue, alpha. At relies on this for its step of 4, and the tests for
            // reading alpha at index 3.
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    // SDL_FreeSurface accepts null, so an image that failed to load needs no special case.
    ~Pixels() { SDL_FreeSurface(surface); }
    // The destructor frees the surface, so a copied object would free the same one a second time.
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    // Rows are stepped by pitch and not by width times 4, because SDL may pad each row. The
    // coordinates are not checked: x must lie in 0..w-1 and y in 0..h-1.
    const uint8_t* At(int x, int y) const {
        return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    }
};

// The code is the program's own exit status, or -1 when it did not exit normally, for example when
// a signal ended it.
struct RunResult {
    int code = 0;
    std::string output;
};

// Runs a shell command line made of fixed test paths (no outside input), capturing its output.
RunResult RunShell(const std::string& p_command, const fs::path& p_scratch) {
    const fs::path log = p_scratch / "run.log";
    // The redirection is appended to the end of the text, so p_command has to be a single command;
    // in a chain only the last part would reach the log. Each call overwrites the log of the call
    // before.
    const int status = std::system((p_command + " >\"" + log.string() + "\" 2>&1").c_str());
    RunResult result;
    // std::system returns a wait status, not an exit code, so it has to be unpacked before it can
    // be compared with 0 or another code.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = ReadText(log);
    return result;
}

// The skin generator's command line over a given catalogue and the real bird drawing.
std::string GenSkins(const fs::path& p_skins, const std::string& p_arguments) {
    // Paths are put in double quotes so that folders with spaces work. p_arguments is added as it
    // stands, so callers quote the paths inside it themselves.
    return "python3 \"" + (kTools / "gen_skins.py").string() + "\" --skins \"" + p_skins.string() +
           "\" --bird \"" + (kContent / "art" / "bird" / "bird.svg").string() + "\" " + p_arguments;
}

const json& Skins() {
    // The catalogue is parsed at the first call and shared by the tests after it. The list is
    // copied out of the parsed document, which is a temporary gone at the end of this line.
    static const json skins = ReadJson(kContent / "art" / "skins.json").at("skins");
    return skins;
}

} // namespace

TEST(SkinCatalogueArt, CoversEveryAvailabilityRarityAndSpecialId) {
    const json& skins = Skins();
    EXPECT_GE(skins.size(), 30u);
    std::set<int> ids;
    std::set<std::string> availabilities, rarities;
    for (const json& skin : skins) {
        const int id = skin.at("id").get<int>();
        // insert reports false in its second value when the id was already in the set, so one call
        // both collects the id and finds a duplicate.
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " is used twice";
        availabilities.insert(skin.at("availability").get<std::string>());
        rarities.insert(skin.at("rarity").get<std::string>());
        if (skin.at("availability") == "PayCurrency") {
            // A missing price reads as 0 through the default, so it fails in the same way as a
            // price of zero.
            EXPECT_GT(skin.value("currencyPrice", 0), 0) << "skin " << id << " is sold for nothing";
        }
    }
    EXPECT_TRUE(ids.count(1)) << "the starting skin is missing";
    for (int id : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 2001, 2002})
        EXPECT_TRUE(ids.count(id)) << "special skin " << id << " is missing";
    // Comparing whole sets works in both directions: a kind outside this list fails, and so does a
    // listed kind that no skin uses.
    EXPECT_EQ(availabilities,
              (std::set<std::string>{"MiniGame", "Special", "Facebook", "PromotedGame", "Pay",
                                     "RateGame", "PayCurrency"}));
    EXPECT_EQ(rarities, (std::set<std::string>{"Common", "Rare", "Legendary", "Special"}));
}

TEST(SkinArt, EverySkinHasBodiesWingsAndParticleNamedAsTheDisplayLooksThemUp) {
    for (const json& skin : Skins()) {
        const std::string suffix = SkinSuffix(skin.at("id").get<int>());
        for (const char* part : {"body_01", "body_02", "body_03", "wing_01", "wing_02"}) {
            const fs::path png = kArt / ("bird_sprite_" + suffix + "_" + part + ".png");
            const auto size = PngSize(png);
            // This has to stop the test, since the next lines dereference the size.
            ASSERT_TRUE(size) << png << " is missing or not a PNG";
            EXPECT_EQ(size->width, 100u) << png;
            EXPECT_EQ(size->height, 100u) << png;
        }
        const auto particle = PngSize(kArt / ("particle_bird_" + suffix + ".png"));
        ASSERT_TRUE(particle) << "particle_bird_" << suffix << " is missing";
        EXPECT_EQ(particle->width, 32u);
    }
    // The two-digit rule, spelled out: skin 5 and skin 1004.
    EXPECT_TRUE(fs::exists(kArt / "bird_sprite_05_body_01.png"));
    EXPECT_TRUE(fs::exists(kArt / "bird_sprite_1004_body_01.png"));
    // The unpadded name must be absent: a generator that wrote skin 5 without its leading zero
    // would produce files the lookup never asks for.
    EXPECT_FALSE(fs::exists(kArt / "bird_sprite_5_body_01.png"));
}

TEST(SkinArt, SkinsDifferAndPosesDifferWithinASkin) {
    // A palette or pose that fails to apply would give identical pictures.
    auto bytes = [](const std::string& p_name) { return ReadText(kArt / (p_name + ".png")); };
    // Whole encoded files are compared. If both files of a pair were missing, both would read as
    // empty, compare equal and fail here too.
    EXPECT_NE(bytes("bird_sprite_01_body_01"), bytes("bird_sprite_02_body_01"));
    EXPECT_NE(bytes("bird_sprite_01_body_01"), bytes("bird_sprite_01_body_02"));
    EXPECT_NE(bytes("bird_sprite_01_body_01"), bytes("bird_sprite_01_body_03"));
    EXPECT_NE(bytes("bird_sprite_01_wing_01"), bytes("bird_sprite_01_wing_02"));
}

TEST(SkinArt, WingsTurnAboutTheirShoulders) {
    for (const char* wing : {"wing_01", "wing_02"}) {
        const json sidecar = ReadJson(kArt / (std::string("bird_sprite_01_") + wing + ".json"));
        // The pivot is a pair of fractions of the sprite's size, x first. The size check must stop
        // the test before the elements are read.
        const auto pivot = sidecar.at("pivot").get<std::vector<float>>();
        ASSERT_EQ(pivot.size(), 2u);
        EXPECT_GT(pivot[0], 0.3f);
        EXPECT_LT(pivot[0], 0.6f);
        // The range above still lets x be 0.5, so the exact centre is ruled out on its own.
        EXPECT_NE(pivot, (std::vector<float>{0.5f, 0.5f})) << wing << " turns about its middle";
    }
}

TEST(SpriteArt, NamesTheGameLooksUpExist) {
    const std::vector<std::string> names = {
        // run
        "coin", "branch", "obstacle_spike_ball", "obstacle_pillar_bottom", "obstacle_pillar_top",
        "obstacle_spinner", "obstacle_hawk_01", "obstacle_hawk_02", "obstacle_wasp",
        "obstacle_cannon", "obstacle_cannonball", "obstacle_thundercloud", "obstacle_lightning",
        "obstacle_rock_01", "obstacle_rock_02", "obstacle_rock_03", "obstacle_buoy",
        // sky and scenery
        "white", "water", "sun", "moon", "cloud_01", "cloud_02", "cloud_03", "layer_mountains",
        "layer_hills", "layer_clouds", "particle_star", "particle_rain", "scenery_lighthouse",
        // mission goal icons: "icon_challenge_" + the goal's name in lower case
        "icon_challenge_survive", "icon_challenge_score", "icon_challenge_collect",
        "icon_challenge_goal1", "icon_challenge_goal2", "icon_challenge_goal3",
        "icon_challenge_goal4", "icon_challenge_goal5",
        // button backgrounds of the interface settings
        "ui_button", "ui_button_large", "ui_button_disabled", "ui_button_large_disabled",
        // hook and minigame button, normal and free retry
        "minigame_hook", "minigame_hook_end", "minigame_hook_free_retry",
        "minigame_hook_end_free_retry", "icon_minigame", "icon_minigame_free_retry",
        // shared images
        "icon_collection", "ui_screenshot_background", "icon_currency", "ui_logo"};
    // A failed name does not end the loop, so one run lists every missing sprite.
    for (const std::string& name : names)
        EXPECT_TRUE(PngSize(kArt / (name + ".png"))) << name << " is missing";
}

TEST(SpriteArt, EveryDrawingIsRasterisedAtItsOwnSize) {
    // The pattern stays inside the opening svg tag because [^>]* cannot cross its end, and the \s
    // keeps stroke-width from passing for width. A drawing must give width before height, both as
    // plain whole numbers in double quotes: "100" matches, "100px" and "100.5" do not.
    const std::regex size_attr(R"re(<svg[^>]*\swidth="(\d+)"[^>]*\sheight="(\d+)")re");
    int drawings = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kContent / "art" / "sprites")) {
        if (entry.path().extension() != ".svg")
            continue;
        ++drawings;
        const std::string name = entry.path().stem().string();
        const auto size = PngSize(kArt / (name + ".png"));
        ASSERT_TRUE(size) << name << ".svg has no sprite";
        std::smatch match;
        // The match keeps iterators into this string, so the text needs a name and must live as
        // long as the groups are read; a temporary would leave them dangling.
        const std::string svg = ReadText(entry.path());
        ASSERT_TRUE(std::regex_search(svg, match, size_attr)) << name << ".svg gives no pixel size";
        EXPECT_EQ(size->width, std::stoul(match[1])) << name;
        EXPECT_EQ(size->height, std::stoul(match[2])) << name;
    }
    // An empty folder would run no check at all and pass, so at least one drawing has to be found.
    EXPECT_GT(drawings, 0);
}

TEST(SpriteArt, EverySidecarIsWellFormed) {
    int sidecars = 0;
    for (const auto& entry : fs::directory_iterator(kArt)) {
        if (entry.path().extension() != ".json")
            continue;
        ++sidecars;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const auto size = PngSize(kArt / (name + ".png"));
        ASSERT_TRUE(size) << "a sidecar without its sprite";
        const json sidecar = ReadJson(entry.path());
        ASSERT_TRUE(sidecar.is_object());
        // All three settings are optional, but any other key fails, which catches a misspelt one
        // that would otherwise go unnoticed.
        for (const auto& [key, value] : sidecar.items())
            EXPECT_TRUE(key == "ppu" || key == "pivot" || key == "border") << "unknown key " << key;
        if (sidecar.contains("ppu")) {
            EXPECT_GT(sidecar["ppu"].get<double>(), 0.0);
        }
        if (sidecar.contains("pivot")) {
            const auto pivot = sidecar["pivot"].get<std::vector<double>>();
            ASSERT_EQ(pivot.size(), 2u);
            // Both parts are fractions of the sprite, so 0 and 1 are its edges and nothing outside
            // them is accepted.
            for (double v : pivot) {
                EXPECT_GE(v, 0.0);
                EXPECT_LE(v, 1.0);
            }
        }
        if (sidecar.contains("border")) {
            const auto border =
                sidecar["border"].get<std::vector<int>>(); // left, bottom, right, top
            ASSERT_EQ(border.size(), 4u);
            for (int v : border)
                EXPECT_GE(v, 0);
            // Left plus right must leave at least one column, and bottom plus top one row. For a
            // sprite 32 wide, borders of 15 and 16 leave one column and pass; 16 and 16 leave none
            // and fail.
            EXPECT_LT(uint32_t(border[0] + border[2]), size->width) << "no middle left to stretch";
            EXPECT_LT(uint32_t(border[1] + border[3]), size->height) << "no middle left to stretch";
        }
    }
    EXPECT_GT(sidecars, 0);
}

TEST(SpriteArt, EverySpriteShowsSomethingAndParallaxLayersTile) {
    // IMG_Init returns the set of formats that are ready, so the PNG bit is masked out and
    // compared instead of testing for zero.
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    for (const auto& entry : fs::directory_iterator(kArt)) {
        if (entry.path().extension() != ".png")
            continue;
        const std::string name = entry.path().stem().string();
        Pixels image(entry.path());
        // Without a surface the loops below would read through a null pointer, so a failed load
        // ends the test here.
        ASSERT_NE(image.surface, nullptr) << name << ": " << IMG_GetError();
        // Counts the pixels whose alpha is above 16 of 255, so a faint haze alone does not make a
        // sprite count as drawn.
        int visible = 0;
        for (int y = 0; y < image.surface->h; ++y)
            for (int x = 0; x < image.surface->w; ++x)
                visible += image.At(x, y)[3] > 16;
        EXPECT_GT(visible, 0) << name << " is blank";
        // rfind with start position 0 can match only at the beginning, which makes it a prefix
        // test.
        if (name.rfind("layer_", 0) == 0 || name == "minigame_seabed") {
            // The right column must meet the left one when the layer repeats.
            long difference = 0;
            const int w = image.surface->w;
            for (int y = 0; y < image.surface->h; ++y)
                for (int c = 0; c < 4; ++c)
                    difference += std::abs(int(image.At(0, y)[c]) - int(image.At(w - 1, y)[c]));
            // The sum is divided by height times 4 channels, giving the average step per channel.
            // With 100 rows there are 400 samples: a sum of 2000 gives 5.0 and passes, 2400 gives
            // 6.0 and fails.
            EXPECT_LT(double(difference) / (image.surface->h * 4), 6.0) << name << " shows a seam";
        }
    }
    IMG_Quit();
}

TEST(FontArt, LatoIsCopiedWithItsLicence) {
    for (const char* font : {"Lato-Regular.ttf", "Lato-Bold.ttf", "Lato-Black.ttf"}) {
        const std::string bytes = ReadText(kFonts / font);
        ASSERT_GE(bytes.size(), 4u) << font << " is missing";
        // The length 4 must be given: built from the literal alone, the string would end at its
        // first zero byte and be empty.
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x01\x00\x00", 4))
            << font << " is no TrueType";
    }
    EXPECT_TRUE(fs::exists(kFonts / "Lato-LICENSE.txt"));
}

// --- the tools themselves ----------------------------------------------------------------

TEST(SkinGenerator, RejectsBrokenCataloguesNamingTheField) {
    const TestSupport::TempFolder dir("art-broken");
    const json good = ReadJson(kContent / "art" / "skins.json");
    struct Case {
        const char* what;
        // Changes a valid catalogue in one place, so the error that follows can come only from
        // that change.
        std::function<void(json&)> breakIt;
        // Text that must occur somewhere in the tool's output: the path of the field, or the id
        // that is missing.
        const char* message;
    };
    const std::vector<Case> cases = {
        {"duplicate id", [](json& s) { s["skins"][1]["id"] = s["skins"][0]["id"]; }, "skins[1].id"},
        {"unknown availability", [](json& s) { s["skins"][2]["availability"] = "Free"; },
         "skins[2].availability"},
        {"bad colour", [](json& s) { s["skins"][0]["palette"]["body"] = "yellow"; },
         "skins[0].palette.body"},
        {"undrawn feature", [](json& s) { s["skins"][0]["features"]["crest"] = "top hat"; },
         "skins[0].features.crest"},
        {"unpriced sale",
         [](json& s) {
             // The price is required only for this availability, so the entry is first put on sale
             // and then loses its price. Erasing a key that is not there does nothing, so any
             // first skin will do.
             s["skins"][0]["availability"] = "PayCurrency";
             s["skins"][0].erase("currencyPrice");
         },
         "skins[0].currencyPrice"},
        {"special skin dropped",
         [](json& s) {
             auto& list = s["skins"];
             for (size_t i = 0; i < list.size(); ++i)
                 if (list[i]["id"] == 2002)
                     list.erase(i);
         },
         "2002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new copy; otherwise earlier damage would pile up and the tool
        // might report that instead.
        json broken = good;
        c.breakIt(broken);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the generator reads it.
        std::ofstream(dir / "skins.json") << broken.dump(2);
        const RunResult result = RunShell(GenSkins(dir / "skins.json", "--list"), dir);
        EXPECT_NE(result.code, 0);
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
    std::ofstream(dir / "skins.json") << "{ not json";
    const RunResult result = RunShell(GenSkins(dir / "skins.json", "--list"), dir);
    EXPECT_NE(result.code, 0);
    EXPECT_NE(result.output.find("not valid JSON"), std::string::npos) << result.output;
    fs::remove_all(dir);
}

TEST(SkinGenerator, SecondRunRewritesNothing) {
    // Unchanged drawings keep their times, so the build does not rasterise them again.
    const TestSupport::TempFolder dir("art-rerun");
    const std::string command =
        GenSkins(kContent / "art" / "skins.json",
                 "--svg-dir \"" + (dir / "svg").string() + "\" --art-dir \"" +
                     (dir / "art").string() + "\" --stamp \"" + (dir / "stamp").string() + "\"");
    ASSERT_EQ(RunShell(command, dir).code, 0);
    // The first run must report real work, or the check after the second run would prove nothing.
    // The space before the 0 matters: without it "10 files rewritten" would match as well.
    EXPECT_EQ(ReadText(dir / "stamp").find(" 0 files rewritten"), std::string::npos);
    ASSERT_EQ(RunShell(command, dir).code, 0);
    EXPECT_NE(ReadText(dir / "stamp").find(" 0 files rewritten"), std::string::npos)
        << ReadText(dir / "stamp");
    fs::remove_all(dir);
}

TEST(Rasteriser, BrokenDrawingFailsAndLeavesNoSprite) {
    const TestSupport::TempFolder dir("art-raster");
    // The tag is never closed, so this is not well-formed XML.
    std::ofstream(dir / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"";
    std::ofstream(dir / "good.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"12\">"
           "<rect width=\"24\" height=\"12\" fill=\"#FF0000\"/></svg>";
    const std::string script = "bash \"" + (kTools / "rasterise.sh").string() + "\" ";

    const RunResult broken = RunShell(script + "\"" + (dir / "broken.svg").string() + "\" \"" +
                                          (dir / "out" / "broken.png").string() + "\"",
                                      dir);
    EXPECT_NE(broken.code, 0);
    EXPECT_NE(broken.output.find("broken.svg"), std::string::npos) << broken.output;
    EXPECT_FALSE(fs::exists(dir / "out" / "broken.png"));
    // The folder must hold nothing, so a half-written file under another name is caught too. The
    // iterator throws when the folder does not exist, so the script has to create it even for a
    // drawing that fails.
    for (const auto& entry : fs::directory_iterator(dir / "out"))
        ADD_FAILURE() << "left behind: " << entry.path();

    // The same script and folder with a sound drawing show that the failure above came from the
    // drawing and not from the setup.
    const RunResult good = RunShell(script + "\"" + (dir / "good.svg").string() + "\" \"" +
                                        (dir / "out" / "good.png").string() + "\"",
                                    dir);
    EXPECT_EQ(good.code, 0) << good.output;
    const auto size = PngSize(dir / "out" / "good.png");
    ASSERT_TRUE(size);
    // The sides differ, 24 by 12, so swapped width and height would be noticed.
    EXPECT_EQ(size->width, 24u);
    EXPECT_EQ(size->height, 12u);
    fs::remove_all(dir);
}
