// Cameras and renderers as components: what the frame shows, checked pixel by pixel offscreen.
#include "RenderFixture.h"

#include <filesystem>
#include <fstream>

#include "platform/data/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

using namespace Engine;
using RenderTest::Near;
using RenderTest::RGBA;

namespace {

std::shared_ptr<Texture> Pixels(int w, int h, std::vector<std::uint8_t> rgba) {
    auto texture = Texture::FromPixels(w, h, rgba.data());
    texture->SetFilterMode(FilterMode::Point);
    return texture;
}

std::shared_ptr<Texture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Pixels(1, 1, {r, g, b, 255});
}

// Covers the whole default view (2 x 2 world units) at 1 pixel per unit... of a 2x2 picture.
std::shared_ptr<Sprite> FullSprite(std::shared_ptr<Texture> p_texture) {
    return Sprite::Create(p_texture, {0, 0, float(p_texture->width()), float(p_texture->height())},
                          {0.5f, 0.5f}, float(p_texture->width()) / 2.f);
}

class ComponentDrawTest : public RenderTest::OffscreenTest {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { runtime.Clear(); }

    Camera* MakeCamera(const std::string& p_name = "Camera") {
        GameObject* go = GameObject::Create(p_name);
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<Camera>();
        camera->orthographicSize = 1.f;
        camera->backgroundColor = Color::black();
        return camera;
    }
    SpriteRenderer* MakeSprite(std::shared_ptr<Sprite> p_sprite, Vector3 p_position = {0, 0, 0}) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform()->SetPosition(p_position);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->sprite = std::move(p_sprite);
        return renderer;
    }
    RenderTest::Frame Render() {
        Graphics::RenderFrame();
        RenderTest::Frame frame;
        EXPECT_TRUE(frame.Read());
        return frame;
    }

    Runtime runtime;
};

TEST_F(ComponentDrawTest, CameraClearsToItsColourAndShowsOnlyItsLayers) {
    Camera* camera = MakeCamera();
    camera->backgroundColor = Color(0, 0, 1);
    SpriteRenderer* sprite = MakeSprite(FullSprite(Solid(255, 0, 0)));
    EXPECT_TRUE(Near(Render().At(32, 32), {255, 0, 0}));

    sprite->gameObject()->layer = 8;
    camera->cullingMask = ~(1 << 8);
    EXPECT_TRUE(Near(Render().At(32, 32), {0, 0, 255}));

    camera->cullingMask = 1 << 8;
    EXPECT_TRUE(Near(Render().At(32, 32), {255, 0, 0}));

    // A disabled renderer, an inactive object and a destroyed one draw nothing.
    sprite->SetEnabled(false);
    EXPECT_TRUE(Near(Render().At(32, 32), {0, 0, 255}));
    sprite->SetEnabled(true);
    sprite->gameObject()->SetActive(false);
    EXPECT_TRUE(Near(Render().At(32, 32), {0, 0, 255}));
    sprite->gameObject()->SetActive(true);
    DestroyImmediate(sprite->gameObject());
    EXPECT_TRUE(Near(Render().At(32, 32), {0, 0, 255}));
}

TEST_F(ComponentDrawTest, CamerasDrawInDepthOrderAndOnlyTheFirstClears) {
    Camera* back = MakeCamera("Back");
    back->depth = -1;
    back->backgroundColor = Color(0, 0, 1);
    back->cullingMask = 1 << 0;
    Camera* front = MakeCamera("Front");
    front->depth = 1;
    front->clearFlags = CameraClearFlags::Depth;
    front->cullingMask = 1 << 8;
    // The front camera sees a small green square on layer 8 in the middle.
    auto square = Sprite::Create(Solid(0, 255, 0), {0, 0, 1, 1}, {0.5f, 0.5f}, 2.f); // half a unit
    SpriteRenderer* green = MakeSprite(square);
    green->gameObject()->layer = 8;
    auto frame = Render();
    EXPECT_TRUE(Near(frame.At(32, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(frame.At(4, 4), {0, 0, 255}));
    EXPECT_EQ(Camera::main(), back); // no MainCamera tag: the first by depth
    front->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), front);
}

TEST_F(ComponentDrawTest, CameraIntoARenderTextureLeavesTheFrameAlone) {
    Camera* camera = MakeCamera();
    camera->backgroundColor = Color(1, 1, 0);
    camera->targetTexture = RenderTexture::Create(16, 16);
    auto frame = Render();
    EXPECT_TRUE(Near(frame.At(32, 32), {0, 0, 0}));
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(camera->targetTexture->ReadPixels(pixels));
    EXPECT_TRUE(Near({pixels[0], pixels[1], pixels[2]}, {255, 255, 0}));
    EXPECT_EQ(camera->pixelWidth(), 16);
}

// Halves the picture, as a dimming image effect would.
class Dim : public Component, public ImageEffect {
public:
    int calls = 0;
    void OnRenderImage(RenderTexture& p_source, RenderTexture& p_destination) override {
        ++calls;
        Graphics::Blit(p_source, p_destination, Color(0.5f, 0.5f, 0.5f));
    }
};

TEST_F(ComponentDrawTest, ImageEffectsOnTheCameraSeeItsPicture) {
    Camera* camera = MakeCamera();
    camera->backgroundColor = Color(0, 0, 1);
    MakeSprite(Sprite::Create(Solid(255, 0, 0), {0, 0, 1, 1}, {0.5f, 0.5f}, 2.f)); // half a unit
    auto* dim = camera->gameObject()->AddComponent<Dim>();
    auto frame = Render();
    EXPECT_EQ(dim->calls, 1);
    EXPECT_TRUE(Near(frame.At(32, 32), {128, 0, 0}));
    EXPECT_TRUE(Near(frame.At(2, 2), {0, 0, 128}));
    dim->SetEnabled(false);
    EXPECT_TRUE(Near(Render().At(32, 32), {255, 0, 0}));
    EXPECT_EQ(dim->calls, 1);
}

TEST_F(ComponentDrawTest, WorldAndScreenPointsRoundTrip) {
    Camera* camera = MakeCamera();
    camera->orthographicSize = 2.f; // 16 pixels a unit on the 64-pixel frame
    camera->transform()->SetPosition({10, 5, -10});
    Vector3 screen = camera->WorldToScreenPoint({11, 4, 0});
    EXPECT_FLOAT_EQ(screen.x, 48.f);
    EXPECT_FLOAT_EQ(screen.y, 16.f); // origin at the bottom left
    EXPECT_FLOAT_EQ(screen.z, 10.f);
    Vector3 world = camera->ScreenToWorldPoint({0, 64, 10});
    EXPECT_FLOAT_EQ(world.x, 8.f);
    EXPECT_FLOAT_EQ(world.y, 7.f);
    EXPECT_FLOAT_EQ(world.z, 0.f);
    Vector3 viewport = camera->WorldToViewportPoint({10, 5, 0});
    EXPECT_FLOAT_EQ(viewport.x, 0.5f);
    EXPECT_FLOAT_EQ(viewport.y, 0.5f);
}

TEST_F(ComponentDrawTest, SpriteFollowsItsTransformAndFlips) {
    MakeCamera();
    // Left half red, right half green, one unit by one unit, centre pivot.
    auto picture = Pixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    auto sprite = Sprite::Create(picture, {0, 0, 2, 1}, {0.5f, 0.5f}, 2.f);
    SpriteRenderer* renderer = MakeSprite(sprite, {0.5f, 0.5f, 0}); // top right quarter of the view
    auto frame = Render();
    EXPECT_TRUE(Near(frame.At(40, 16), {255, 0, 0}));
    EXPECT_TRUE(Near(frame.At(56, 16), {0, 255, 0}));
    EXPECT_TRUE(Near(frame.At(16, 48), {0, 0, 0}));

    renderer->flipX = true;
    frame = Render();
    EXPECT_TRUE(Near(frame.At(40, 16), {0, 255, 0}));
    EXPECT_TRUE(Near(frame.At(56, 16), {255, 0, 0}));

    // A negative scale mirrors the same way; rotating 180 degrees turns it back.
    renderer->flipX = false;
    renderer->transform()->SetLocalScale({-1, 1, 1});
    EXPECT_TRUE(Near(Render().At(40, 16), {0, 255, 0}));
    renderer->transform()->SetLocalRotation(180);
    EXPECT_TRUE(Near(Render().At(40, 16), {255, 0, 0}));
    EXPECT_TRUE(Near(Render().At(40, 8), {255, 0, 0}));

    // A pivot at the bottom left puts the picture above and right of the position.
    renderer->transform()->SetLocalScale({1, 1, 1});
    renderer->transform()->SetLocalRotation(0);
    renderer->transform()->SetPosition({-1, -1, 0});
    renderer->sprite = Sprite::Create(picture, {0, 0, 2, 1}, {0, 0}, 2.f);
    frame = Render();
    EXPECT_TRUE(Near(frame.At(8, 56), {255, 0, 0}));
    EXPECT_TRUE(Near(frame.At(24, 56), {0, 255, 0}));
    Rect bounds = renderer->bounds();
    EXPECT_FLOAT_EQ(bounds.x, -1.f);
    EXPECT_FLOAT_EQ(bounds.width, 1.f);
    EXPECT_FLOAT_EQ(bounds.height, 0.5f);
}

TEST_F(ComponentDrawTest, PropertyBlockFlashesOneRendererOfASharedMaterial) {
    MakeCamera();
    auto shared = std::make_shared<Material>("Shared");
    auto left = Sprite::Create(Solid(255, 0, 0), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.f);
    SpriteRenderer* a = MakeSprite(left, {-0.5f, 0, 0});
    SpriteRenderer* b = MakeSprite(left, {0.5f, 0, 0});
    a->sharedMaterial = b->sharedMaterial = shared;
    MaterialPropertyBlock block;
    block.SetFloat("_FlashAmount", 1.f);
    a->SetPropertyBlock(block);
    auto frame = Render();
    EXPECT_TRUE(Near(frame.At(16, 32), {255, 255, 255}));
    EXPECT_TRUE(Near(frame.At(48, 32), {255, 0, 0}));

    // The shared material tints both; renderer.material is a copy of its own.
    shared->SetColor(Color(0.5f, 1, 1));
    frame = Render();
    EXPECT_TRUE(Near(frame.At(48, 32), {128, 0, 0}));
    b->material()->SetColor(Color(1, 1, 1));
    EXPECT_TRUE(Near(Render().At(48, 32), {255, 0, 0}));
    EXPECT_EQ(shared->color(), Color(0.5f, 1, 1));
    // A sprite colour multiplies the tint.
    b->color = Color(0, 1, 1);
    EXPECT_TRUE(Near(Render().At(48, 32), {0, 0, 0}));
}

TEST_F(ComponentDrawTest, SortingOrderBeatsDepthAcrossRendererKinds) {
    MakeCamera();
    SpriteRenderer* red = MakeSprite(FullSprite(Solid(255, 0, 0)), {0, 0, 0});
    GameObject* meshObject = GameObject::Create("Mesh");
    meshObject->transform()->SetPosition({0, 0, 5}); // farther than the sprite
    meshObject->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(*QuadMesh());
    meshObject->transform()->SetLocalScale({2, 2, 1});
    auto* mesh = meshObject->AddComponent<MeshRenderer>();
    mesh->sharedMaterial = std::make_shared<Material>();
    mesh->sharedMaterial->SetColor(Color(0, 0, 1));
    EXPECT_TRUE(Near(Render().At(32, 32), {255, 0, 0})); // nearer sprite on top
    mesh->sortingOrder = 1;
    EXPECT_TRUE(Near(Render().At(32, 32), {0, 0, 255}));
    red->sortingOrder = 2;
    EXPECT_TRUE(Near(Render().At(32, 32), {255, 0, 0}));
}

TEST_F(ComponentDrawTest, MaterialMainTextureScrollsOnASpriteRenderer) {
    MakeCamera();
    auto picture = Pixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    auto material = std::make_shared<Material>();
    material->SetMainTexture(picture);
    GameObject* go = GameObject::Create("Layer");
    auto* renderer = go->AddComponent<SpriteRenderer>(); // no sprite: the material's texture
    renderer->sharedMaterial = material;
    go->transform()->SetLocalScale({100, 200, 1}); // 2 x 1 pixels at 100 per unit -> 2 x 2 units
    EXPECT_TRUE(Near(Render().At(8, 32), {255, 0, 0}));
    material->SetMainTextureOffset({0.5f, 0});
    auto frame = Render();
    EXPECT_TRUE(Near(frame.At(8, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(frame.At(56, 32), {255, 0, 0}));
}

TEST_F(ComponentDrawTest, TextMeshDrawsTintedTextAroundItsAnchor) {
    MakeCamera();
    GameObject* go = GameObject::Create("Text");
    auto* text = go->AddComponent<TextMesh>();
    text->text = "HI";
    text->fontSize = 40;
    text->characterSize = 0.25f; // 0.25 * 40 / 10: a line of one world unit, half the view
    text->color = Color(1, 1, 0);
    Vector2 size = text->size();
    EXPECT_GT(size.x, 0.3f);
    EXPECT_NEAR(size.y, 1.f, 0.4f);
    auto frame = Render();
    int lit = 0, yellow = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            RGBA p = frame.At(x, y);
            if (p.r > 128)
                ++lit;
            if (p.r > 200 && p.g > 200 && p.b < 40)
                ++yellow;
        }
    EXPECT_GT(lit, 30);
    EXPECT_GT(yellow, 10);
    // Anchored at its upper left, the text lies below and right of the object: the top left
    // quarter of the frame stays dark.
    text->anchor = TextAnchor::UpperLeft;
    frame = Render();
    int litTopLeft = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            litTopLeft += frame.At(x, y).r > 128;
    EXPECT_EQ(litTopLeft, 0);
    text->text.clear();
    EXPECT_EQ(text->size().x, 0.f);
}

TEST_F(ComponentDrawTest, TextsAlikeShareOnePictureAndDrawTogether) {
    // A label and its outline copies: the same text at the same size in another colour.
    MakeCamera();
    auto label = [](Vector3 p_position, const std::string& p_text, Color p_color) {
        GameObject* go = GameObject::Create("Label");
        go->transform()->SetPosition(p_position);
        auto* text = go->AddComponent<TextMesh>();
        text->text = p_text;
        text->fontSize = 40;
        text->characterSize = 0.1f;
        text->color = p_color;
        return text;
    };
    TextMesh* left = label({-0.5f, 0, 0}, "+1", Color(1, 0, 0));
    Render();
    const int one = Graphics::lastDrawCalls();
    TextMesh* right = label({0.5f, 0, 0}, "+1", Color(0, 1, 0));
    auto frame = Render();
    EXPECT_EQ(Graphics::lastDrawCalls(), one);
    int red = 0, green = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            RGBA p = frame.At(x, y);
            red += x < 32 && p.r > 128 && p.g < 60;
            green += x >= 32 && p.g > 128 && p.r < 60;
        }
    EXPECT_GT(red, 5);
    EXPECT_GT(green, 5);
    // Another text has a picture of its own, and a changed one leaves the other as it was.
    right->text = "+2";
    Render();
    EXPECT_EQ(Graphics::lastDrawCalls(), one + 1);
    EXPECT_GT(left->size().x, 0.f);
}

TEST_F(ComponentDrawTest, ParticlesDrawInTheirColourOverLifetime) {
    MakeCamera();
    GameObject* go = GameObject::Create("Particles");
    auto* particles = go->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->startSpeed = 0;
    particles->startSize = 4; // bigger than the view
    particles->startLifetime = 2;
    particles->rateOverTime = 0;
    particles->colorOverLifetime = Gradient({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {});
    particles->Emit(1);
    EXPECT_TRUE(Near(Render().At(32, 32), {255, 0, 0}, 3));
    particles->Simulate(1.f);
    EXPECT_TRUE(Near(Render().At(32, 32), {128, 0, 128}, 3));
    particles->Simulate(1.1f);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(Near(Render().At(32, 32), {0, 0, 0}));
}

} // namespace

TEST_F(ComponentDrawTest, ACameraUnderAnOpaqueSkyDoesNotClearAndAnInvisibleFlashCostsNothing) {
    Graphics::SetCountingFill(true);
    Camera* camera = MakeCamera();
    camera->backgroundColor = Color(0, 0, 1);
    SpriteRenderer* sky = MakeSprite(FullSprite(Solid(0, 128, 0)));
    sky->sortingOrder = -100;
    // The full-screen flash of a hit, waiting at alpha 0.
    SpriteRenderer* flash = MakeSprite(FullSprite(Solid(255, 255, 255)));
    flash->transform()->SetLocalScale({3, 3, 1});
    flash->color = Color(1, 1, 1, 0);
    auto frame = Render();
    EXPECT_TRUE(Near(frame.At(32, 32), {0, 128, 0}));
    EXPECT_EQ(Graphics::lastDrawCalls(), 1);
    EXPECT_NEAR(Graphics::lastFill(), 1.0, 1e-3); // the sky alone: no frame clear, no camera clear

    // The sky moved up a quarter: the camera clears underneath again, and its colour shows there.
    sky->transform()->SetPosition({0, 0.5f, 0});
    frame = Render();
    EXPECT_TRUE(Near(frame.At(32, 60), {0, 0, 255}));
    EXPECT_TRUE(Near(frame.At(32, 20), {0, 128, 0}));
    EXPECT_NEAR(Graphics::lastFill(), 1.75, 1e-3);

    // Short of the bottom by a strip of two pixels: the camera fills that strip, not the frame.
    sky->transform()->SetPosition({0, 2.f / 32.f, 0});
    frame = Render();
    EXPECT_TRUE(Near(frame.At(32, 63), {0, 0, 255}));
    EXPECT_TRUE(Near(frame.At(32, 61), {0, 128, 0}));
    EXPECT_NEAR(Graphics::lastFill(), 62.0 / 64.0 + 2.0 / 64.0, 1e-3);

    // A camera over the left half replaces only that half: the frame is cleared black first.
    sky->transform()->SetPosition({0, 0, 0});
    camera->rect = {0, 0, 0.5f, 1};
    frame = Render();
    EXPECT_TRUE(Near(frame.At(16, 32), {0, 128, 0}));
    EXPECT_TRUE(Near(frame.At(48, 32), {0, 0, 0}));
    EXPECT_NEAR(Graphics::lastFill(), 1.5, 1e-3);

    // And where the sky leaves part of that half open, the camera clears its half alone.
    sky->transform()->SetPosition({0, 0.5f, 0});
    frame = Render();
    EXPECT_TRUE(Near(frame.At(16, 60), {0, 0, 255}));
    EXPECT_TRUE(Near(frame.At(48, 60), {0, 0, 0}));
    EXPECT_TRUE(Near(frame.At(48, 20), {0, 0, 0}));
    Graphics::SetCountingFill(false);
}
