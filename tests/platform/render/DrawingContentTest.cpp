// Drawing resources named by content: sprites with their sidecars, atlases, material files, and
// the drawing components read from a scene, with clear errors for broken content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Creates the missing folders first, since an output stream does not make them. The temporary
// stream closes at the end of its statement, so the text is on disk before the function returns.
// An existing file is overwritten, which the material error cases rely on. A failed write is not
// reported here.
void Write(const fs::path& p_path, const std::string& p_text) {
    fs::create_directories(p_path.parent_path());
    std::ofstream(p_path) << p_text;
}

// Fills every byte with 200, four bytes a pixel, so a 4 by 2 picture takes 32 bytes. The assertion
// needs a void function and leaves only this helper: on failure the test is marked failed, but the
// caller carries on.
void WritePicture(const fs::path& p_path, int p_width, int p_height) {
    fs::create_directories(p_path.parent_path());
    std::vector<std::uint8_t> pixels(static_cast<size_t>(p_width) * p_height * 4, 200);
    ASSERT_TRUE(SavePNG(p_path.string(), p_width, p_height, pixels));
}

// Gives each test a temporary folder with "art" for pictures and sidecars and "content" for
// atlases, materials and scenes. The shared pictures are written here; each test adds the content
// files it needs.
class DrawingContentTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WritePicture(root / "art" / "pic.png", 4, 2);
        // Pivot and border differ from the defaults, so a sidecar that was ignored would show up
        // in the checks.
        Write(root / "art" / "pic.json", R"({"ppu": 2, "pivot": [0, 1], "border": [1, 0, 1, 0]})");
        WritePicture(root / "art" / "bird_a.png", 2, 2);
        WritePicture(root / "art" / "bird_b.png", 2, 2);
        WritePicture(root / "art" / "broken_side.png", 2, 2);
        // Deliberately invalid JSON: the key has no quotes and the value is missing.
        Write(root / "art" / "broken_side.json", "{ppu: }");
        Resources::SetContentRoot(root / "content");
        Texture::SetArtFolder((root / "art").string());
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Texture::SetArtFolder("");
    }
    // Returns the message of the ContentError that loading raised, or an empty string if the scene
    // loaded. Callers search the result for expected text, so an accepted scene fails their
    // checks. An exception of another type is not caught here and fails the test.
    std::string LoadError(const std::string& p_scene) {
        try {
            runtime.LoadSceneImmediate(p_scene);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so both can
    // use it.
    TestSupport::TempFolder root{"drawing"};
};

TEST_F(DrawingContentTest, SpritesByNameWithSidecars) {
    auto sprite = Sprite::Find("pic");
    ASSERT_NE(sprite, nullptr);
    // The picture is 4 by 2 pixels and the sidecar sets 2 pixels a unit: 4 / 2 = 2 wide, 2 / 2 = 1
    // high.
    EXPECT_EQ(sprite->size(), Vector2(2, 1));
    EXPECT_EQ(sprite->pivot, Vector2(0, 1));
    EXPECT_EQ(sprite->border, (SpriteBorder{1, 0, 1, 0}));
    EXPECT_EQ(Sprite::Find("pic"), sprite);                           // cached
    EXPECT_EQ(Sprite::Find("bird_a")->size(), Vector2(0.02f, 0.02f)); // 100 pixels a unit

    // Capture has to start before the first lookup of the broken sprite, because the message is
    // expected during that lookup.
    LogCapture log;
    auto broken = Sprite::Find("broken_side"); // a broken sidecar keeps the defaults
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->pivot, Vector2(0.5f, 0.5f));
    EXPECT_TRUE(log.Contains("broken_side.json"));
    EXPECT_EQ(Sprite::Find("missing"), nullptr);
    // The repeat is intentional: the second failed lookup must add no further log line, which the
    // count below checks.
    EXPECT_EQ(Sprite::Find("missing"), nullptr);
    // Joined to the art folder, this name would lead back to the existing pic.png, so a null
    // result cannot be put down to an absent picture.
    EXPECT_EQ(Sprite::Find("../art/pic"), nullptr);
    EXPECT_EQ(Sprite::Find("/etc/passwd"), nullptr);
    int missing = 0;
    // Searches for the name with its quotes. Each line adds 0 or 1, however often the name occurs
    // in it.
    for (const auto& line : log.lines)
        missing += line.text.find("\"missing\"") != std::string::npos;
    EXPECT_EQ(missing, 1); // reported once
}

TEST_F(DrawingContentTest, AtlasesListSpritesByPrefixAndName) {
    // Membership comes from two sources: names starting with "bird_", and the explicit list, which
    // brings in "pic".
    Write(root / "content" / "atlases" / "Birds.json",
          R"({"prefix": "bird_", "sprites": ["pic"]})");
    Write(root / "content" / "atlases" / "Bad.json", R"({"prefix": 3})");
    auto atlas = SpriteAtlas::Find("Birds");
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetSprite("bird_b"), nullptr);
    EXPECT_NE(atlas->GetSprite("pic"), nullptr);
    EXPECT_EQ(atlas->GetSprite("broken_side"), nullptr); // exists, but not in this atlas
    EXPECT_EQ(atlas->GetSprite("bird_zz"), nullptr);     // in the atlas's names, no picture
    // The comparison covers order too: the listed sprite comes first, then the prefix matches,
    // bird_a before bird_b.
    std::vector<std::string> names;
    for (const auto& s : atlas->GetSprites())
        names.push_back(s->name);
    EXPECT_EQ(names, (std::vector<std::string>{"pic", "bird_a", "bird_b"}));
    try {
        // The prefix in this file is a number, so the call must throw. If it returns, the next
        // line records a failure. The message must give both the file and the path of the bad
        // value.
        SpriteAtlas::FindOrThrow("Bad");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json: /prefix"), std::string::npos) << e.what();
    }
    // Started only now, so the captured text comes from the lookup of "Nowhere". Find logs and
    // returns null for an atlas that does not exist.
    LogCapture log;
    EXPECT_EQ(SpriteAtlas::Find("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(DrawingContentTest, MaterialFilesAndTheirErrors) {
    Write(
        root / "content" / "materials" / "Sky.json",
        R"({"blend": "additive", "colors": {"_TopColor": "#ff0000", "_BottomColor": [0, 0, 1, 0.5]},
              "floats": {"_EffectAmount": 0.25}, "textures": {"_MainTex": "pic"},
              "offsets": {"_MainTex": [0.5, 0]}, "scales": {"_MainTex": [2, 1]}})");
    auto sky = Material::LoadOrThrow("Sky");
    EXPECT_EQ(sky->blend, BlendMode::Additive);
    // A hex colour without alpha digits is opaque: ff becomes 1, 00 becomes 0, and alpha is 1.
    EXPECT_EQ(sky->GetColor("_TopColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(sky->GetColor("_BottomColor"), Color(0, 0, 1, 0.5f));
    EXPECT_FLOAT_EQ(sky->GetFloat("_EffectAmount"), 0.25f);
    EXPECT_EQ(sky->mainTexture(), Texture::Load("pic"));
    EXPECT_EQ(sky->mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(sky->mainTextureScale(), Vector2(2, 1));
    EXPECT_EQ(Material::Load("Sky"), sky); // one shared material per name
    // Reading an unset colour gives white and must not create the property, hence the HasProperty
    // check after the read.
    EXPECT_EQ(sky->GetColor("_Unset"), Color::white());
    EXPECT_FALSE(sky->HasProperty("_Unset"));

    struct Case {
        const char* json;
        const char* says;
    };
    // Each entry breaks one rule. Where a single value is at fault, the expected text mostly
    // starts with its path inside the JSON; the last entry is cut off, so it cannot be parsed at
    // all.
    const Case cases[] = {
        {R"({"blend": "glow"})", "/blend"},
        {R"({"colour": {}})", "/colour: unknown key"},
        {R"({"colors": {"_Color": [1, 2]}})", "/colors/_Color: expected a colour"},
        {R"({"floats": {"_FlashAmount": "lots"}})", "/floats/_FlashAmount: expected a number"},
        {R"({"textures": {"_MainTex": "nothing_here"}})", "no picture named \"nothing_here\""},
        {R"({"offsets": {"_MainTex": [1]}})", "/offsets/_MainTex: expected [x, y]"},
        {R"({"colors": )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Write(root / "content" / "materials" / "Broken.json", c.json);
        // Every case reuses the name "Broken", so the cache is emptied to keep one case from
        // affecting the next.
        Material::ClearCache();
        try {
            Material::LoadOrThrow("Broken");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("Broken.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST_F(DrawingContentTest, SceneNamesSpritesMaterialsMeshesAndLayers) {
    Write(root / "content" / "materials" / "Tint.json", R"({"colors": {"_Color": "#808080"}})");
    Write(root / "content" / "scenes" / "Draw.json", R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 3, "cullingMask": ["Default", "Bird"],
                         "clearFlags": "Depth", "backgroundColor": "#102030", "depth": 2,
                         "targetTexture": {"width": 32, "height": 16}}]},
        {"name": "Pic", "layer": "Bird",
         "components": [{"type": "SpriteRenderer", "sprite": "pic", "material": "Tint", "flipY": true,
                         "sortingOrder": 4, "color": [1, 0, 0]}]},
        {"name": "Own", "components": [{"type": "SpriteRenderer", "sprite": "pic",
                                        "material": {"floats": {"_FlashAmount": 1}}}]},
        {"name": "Mesh", "components": [{"type": "MeshFilter", "mesh": {"vertices": [[0, 0], [1, 0], [0, 1]],
                                                                        "triangles": [0, 1, 2]}},
                                        {"type": "MeshRenderer"}]},
        {"name": "Text", "components": [{"type": "TextMesh", "text": "Hi", "anchor": "LowerRight",
                                         "alignment": "Right", "fontSize": 20}]},
        {"name": "Fx", "components": [{"type": "ParticleSystem", "startSize": [0.1, 0.3], "shape": "Box",
                                       "bursts": [{"time": 0.5, "count": 4}], "playOnAwake": false,
                                       "colorOverLifetime": {"keys": [[0, "#ffffff"], [1, "#ffffff00"]]}}]}]})");
    runtime.LoadSceneImmediate("Draw");
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
    // Default is bit 0 and Bird is bit 8, so the mask is 1 + 256 = 257.
    EXPECT_EQ(camera->cullingMask.value, (1 << 0) | (1 << 8));
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Depth);
    ASSERT_NE(camera->targetTexture, nullptr);
    EXPECT_EQ(camera->targetTexture->width(), 32);
    // The height comes from the camera's 32 by 16 target texture.
    EXPECT_EQ(camera->pixelHeight(), 16);

    auto renderers = FindObjectsOfType<SpriteRenderer>();
    // Stops the test before the indexing below if the count is wrong. The indices also rely on
    // scene order: "Pic" is first, "Own" second.
    ASSERT_EQ(renderers.size(), 2u);
    SpriteRenderer* pic = renderers[0];
    EXPECT_EQ(pic->sprite, Sprite::Find("pic"));
    EXPECT_EQ(pic->sharedMaterial, Material::Load("Tint"));
    EXPECT_TRUE(pic->flipY);
    EXPECT_EQ(pic->sortingOrder, 4);
    EXPECT_EQ(pic->color, Color(1, 0, 0));
    // The second renderer's material is written inline in the scene instead of being named.
    EXPECT_FLOAT_EQ(renderers[1]->sharedMaterial->GetFloat("_FlashAmount"), 1.f);
    EXPECT_EQ(FindObjectOfType<MeshFilter>()->mesh->triangles.size(), 3u);
    auto* text = FindObjectOfType<TextMesh>();
    EXPECT_EQ(text->anchor, TextAnchor::LowerRight);
    EXPECT_EQ(text->alignment, TextAlignment::Right);
    auto* fx = FindObjectOfType<ParticleSystem>();
    // The pair [0.1, 0.3] is read as minimum and maximum.
    EXPECT_FLOAT_EQ(fx->startSize.max, 0.3f);
    EXPECT_EQ(fx->shape, ParticleShape::Box);
    ASSERT_EQ(fx->bursts.size(), 1u);
    EXPECT_EQ(fx->bursts[0].count, 4);
    EXPECT_FALSE(fx->isPlaying());
    // The last key, at time 1, is "#ffffff00", whose final two digits set alpha to 0.
    EXPECT_FLOAT_EQ(fx->colorOverLifetime.Evaluate(1).a, 0.f);
}

TEST_F(DrawingContentTest, BrokenDrawingFieldsNameFileAndPath) {
    struct Case {
        const char* component;
        const char* says;
    };
    // For fields with a fixed set of names, the error must list a valid one, such as "SolidColor"
    // or "Quad". The broken mesh has one vertex, so only index 0 exists while its triangle also
    // uses 1 and 2.
    const Case cases[] = {
        {R"({"type": "SpriteRenderer", "sprite": "nope"})", "no picture \"nope\""},
        {R"({"type": "SpriteRenderer", "sprite": "../secret"})", "inside the content folder"},
        {R"({"type": "SpriteRenderer", "material": "Nowhere"})", "no material named \"Nowhere\""},
        {R"({"type": "SpriteRenderer", "material": {"floats": {"_Color": [1, 1]}}})",
         "expected a number"},
        {R"({"type": "Camera", "cullingMask": ["Bird", "Ghosts"]})",
         "no layer is called \"Ghosts\""},
        {R"({"type": "Camera", "clearFlags": "Sometimes"})", "\"SolidColor\""},
        {R"({"type": "Camera", "targetTexture": {"width": 0, "height": 5}})", "1 to 4096"},
        {R"({"type": "MeshFilter", "mesh": "Teapot"})", "\"Quad\""},
        {R"({"type": "MeshFilter", "mesh": {"vertices": [[0, 0]], "triangles": [0, 1, 2]}})",
         "index its vertices"},
        {R"({"type": "ParticleSystem", "startSize": "big"})", "[min, max]"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // A file of its own each time: parsed files are kept by name.
        std::string scene = "Broken" + std::to_string(n++);
        // The scene holds one object with one component, so every error path must begin with
        // /objects/0/components/0/ and go on to the field.
        Write(root / "content" / "scenes" / (scene + ".json"),
              std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}");
        std::string error = LoadError(scene);
        EXPECT_NE(error.find("scenes/" + scene + ".json"), std::string::npos) << error;
        EXPECT_NE(error.find("/objects/0/components/0/"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The checks above are non-fatal, so this runs even after a mismatch and the next case
        // starts from a cleared runtime.
        runtime.Clear();
    }
}

} // namespace
