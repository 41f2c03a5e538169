// Pixel checks of the low-level renderer: material effects drawn offscreen, tolerance 2.
#include "RenderFixture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

using namespace Engine;
using RenderTest::Near;
using RenderTest::RGBA;

namespace {

// Corners of a square from (x0, y0) to (x1, y1) in world units: bl, br, tr, tl.
struct Square {
    // The corners run counter-clockwise from the bottom left, and AddQuad takes the array in this
    // order. Square(-1, -1, 1, 1) gives (-1,-1), (1,-1), (1,1), (-1,1), which fills the 64-pixel
    // frame exactly.
    Vector2 c[4];
    Square(float x0, float y0, float x1, float y1) : c{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}} {}
};

// The sixteen texels are identical, so filtering between neighbours cannot change the colour a
// check reads. An alpha below 255 makes the whole picture translucent.
std::shared_ptr<Texture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                               std::uint8_t a = 255) {
    std::vector<std::uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return Texture::FromPixels(4, 4, px.data());
}

// A picture of two halves: left red, right green (point sampled so the halves stay sharp).
std::shared_ptr<Texture> RedGreen() {
    // Four bytes per texel in the order red, green, blue, alpha: one row of two texels. With a
    // single row, vertical offsets cannot change what is sampled.
    const std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255};
    auto texture = Texture::FromPixels(2, 1, px);
    texture->SetFilterMode(FilterMode::Point);
    return texture;
}

class DrawListTest : public RenderTest::OffscreenTest {};

// The setup runs on a fresh material. The background is what the frame is cleared to before the
// sprite is drawn, so it matters where the result is translucent.
struct EffectCase {
    const char* name;
    std::function<void(Material&)> setup;
    RGBA background;
    RGBA expected;
};

TEST_F(DrawListTest, MaterialEffectsOnARedSprite) {
    // The expected bytes are worked out by hand. Half flash lifts green and blue from 0 halfway to
    // 255, which is 127.5, so 128. Red's grey is 0.299 * 255 = 76, and half desaturation mixes the
    // two: (255 + 76) / 2 = 165.5 for red and 76 / 2 = 38 for the others.
    const EffectCase cases[] = {
        {"plain", [](Material&) {}, {0, 0, 0}, {255, 0, 0}},
        {"a tint cannot add what the picture lacks",
         [](Material& m) { m.SetColor(Color(1, 0.5f, 0.5f)); },
         {0, 0, 0},
         {255, 0, 0}},
        {"tint darkens red",
         [](Material& m) { m.SetColor(Color(0.5f, 1, 1)); },
         {0, 0, 0},
         {128, 0, 0}},
        {"tint alpha blends over the background",
         [](Material& m) { m.SetColor(Color(1, 1, 1, 0.5f)); },
         {0, 0, 255},
         {128, 0, 128}},
        {"full flash is white",
         [](Material& m) { m.SetFloat("_FlashAmount", 1); },
         {0, 0, 0},
         {255, 255, 255}},
        {"half flash",
         [](Material& m) { m.SetFloat("_FlashAmount", 0.5f); },
         {0, 0, 0},
         {255, 128, 128}},
        {"full desaturation is the grey of red",
         [](Material& m) { m.SetFloat("_EffectAmount", 1); },
         {0, 0, 0},
         {76, 76, 76}},
        {"half desaturation cross-fades",
         [](Material& m) { m.SetFloat("_EffectAmount", 0.5f); },
         {0, 0, 0},
         {166, 38, 38}},
        {"desaturation, then flash on top",
         [](Material& m) {
             // Full desaturation leaves 76 in each channel, and half a flash goes halfway from 76
             // to 255: 165.5, expected as 166.
             m.SetFloat("_EffectAmount", 1);
             m.SetFloat("_FlashAmount", 0.5f);
         },
         {0, 0, 0},
         {166, 166, 166}},
        {"amounts above 1 are clamped",
         [](Material& m) { m.SetFloat("_FlashAmount", 3); },
         {0, 0, 0},
         {255, 255, 255}},
    };
    auto red = Solid(255, 0, 0);
    Square quad(-1, -1, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that amounts set by one case do not carry over into the
        // next.
        Material material;
        c.setup(material);
        DrawList list;
        list.AddQuad({}, red.get(), quad.c, {}, ResolveEffects(&material, nullptr, Color::white()));
        // RGBA holds bytes while Color holds floats from 0 to 1, hence the division by 255.
        auto frame = DrawAndRead(
            list, Color(c.background.r / 255.f, c.background.g / 255.f, c.background.b / 255.f));
        // The sprite has one colour and the effects are uniform, so the centre pixel stands for
        // the whole quad.
        EXPECT_TRUE(Near(frame.At(32, 32), c.expected));
    }
}

TEST_F(DrawListTest, PropertyBlockOverridesTheMaterialAndRendererColourMultiplies) {
    Material material;
    material.SetColor(Color(0.5f, 1, 1));
    material.SetFloat("_FlashAmount", 1);
    MaterialPropertyBlock block;
    // An explicit 0 is an override, not an absent value: it must replace the material's 1. If it
    // were taken for unset, the quad below would come out white.
    block.SetFloat("_FlashAmount", 0);
    auto effects = ResolveEffects(&material, &block, Color(1, 1, 1, 1) * Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(effects.flash, 0.f);
    auto white = Solid(255, 255, 255);
    Square quad(-1, -1, 1, 1);
    DrawList list;
    // Tints multiply channel by channel: the material's (0.5, 1, 1) times the renderer's (1, 0.5,
    // 1) is (0.5, 0.5, 1), which on a white picture gives 128, 128, 255.
    list.AddQuad({}, white.get(), quad.c, {}, ResolveEffects(&material, &block, Color(1, 0.5f, 1)));
    auto frame = DrawAndRead(list);
    EXPECT_TRUE(Near(frame.At(32, 32), {128, 128, 255}));
}

TEST_F(DrawListTest, VerticalGradientRunsFromBottomToTopColour) {
    Material sky;
    sky.SetColor("_TopColor", Color(0, 0, 1));
    sky.SetColor("_BottomColor", Color(1, 0, 0));
    Square quad(-1, -1, 1, 1);
    DrawList list;
    // There is no picture here, so the colours read back come from the gradient alone.
    list.AddQuad({}, nullptr, quad.c, {}, ResolveEffects(&sky, nullptr, Color::white()));
    auto frame = DrawAndRead(list);
    // Pixel rows sample at their centres: row 0 is 1/128 below the top.
    EXPECT_TRUE(Near(frame.At(10, 0), {2, 0, 253}));
    // Row 63 is centred 1/128 above the bottom edge, so red has lost 255 / 128, about 2, and blue
    // has gained as much.
    EXPECT_TRUE(Near(frame.At(10, 63), {253, 0, 2}));
    RGBA middle = frame.At(10, 32);
    EXPECT_TRUE(Near(middle, {126, 0, 129}, 3));
}

TEST_F(DrawListTest, MeshDrawsTrianglesWithVertexColoursAndUVs) {
    // A blue triangle on the left in vertex colours; a quad on the right textured red/green.
    Mesh left;
    // The slanted side runs from (0, -1) to (-1, 1). Pixel (4, 60) lies near (-0.86, -0.89),
    // inside it; pixel (28, 4) lies near (-0.11, 0.86), beyond it, and shows the black background.
    left.vertices = {{-1, -1, 0}, {0, -1, 0}, {-1, 1, 0}};
    left.colors = {Color(0, 0, 1), Color(0, 0, 1), Color(0, 0, 1)};
    left.triangles = {0, 1, 2};
    Mesh right;
    right.vertices = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    // One UV per vertex, in the same order as the vertices, so u runs from 0 on the left edge to 1
    // on the right and the red half lands on the left.
    right.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles share the diagonal from vertex 0 to vertex 2 and together fill the rectangle.
    right.triangles = {0, 1, 2, 0, 2, 3};
    auto picture = RedGreen();
    DrawList list;
    list.AddMesh({}, nullptr, {}, left, {});
    list.AddMesh({}, picture.get(), {}, right, {});
    auto frame = DrawAndRead(list);
    EXPECT_TRUE(Near(frame.At(4, 60), {0, 0, 255}));  // inside the triangle
    EXPECT_TRUE(Near(frame.At(28, 4), {0, 0, 0}));    // above its diagonal
    EXPECT_TRUE(Near(frame.At(40, 32), {255, 0, 0})); // left half of the picture
    EXPECT_TRUE(Near(frame.At(56, 32), {0, 255, 0})); // right half

    // An invalid mesh (index out of range) draws nothing rather than garbage.
    DrawList broken;
    // The mesh has vertices 0 to 2, so 99 points past the end. The first list has already been
    // drawn, so changing this mesh does not disturb it.
    left.triangles = {0, 1, 99};
    broken.AddMesh({}, nullptr, {}, left, {});
    // The size is read without drawing: the mesh is turned away when it is added, including the
    // two indices that are valid.
    EXPECT_EQ(broken.size(), 0u);
}

TEST_F(DrawListTest, MeshMovesThroughItsAffineMap) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0}};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    DrawList list;
    DrawList::Affine m;
    // The other members keep their defaults, so this is a plain shift: the square from 0 to 0.5
    // moves to -1 to -0.5 on both axes, the bottom left 16 x 16 pixels of the frame.
    m.tx = -1;
    m.ty = -1;
    list.AddMesh({}, nullptr, m, mesh, {});
    auto frame = DrawAndRead(list);
    // With neither a picture nor vertex colours, a mesh comes out white.
    EXPECT_TRUE(Near(frame.At(4, 60), {255, 255, 255}));
    EXPECT_TRUE(Near(frame.At(32, 32), {0, 0, 0}));
}

struct TilingCase {
    const char* name;
    Vector2 offset, scale;
    RGBA columns[4]; // at x = 8, 24, 40, 56
};

TEST_F(DrawListTest, TextureOffsetAndScaleTileTheQuad) {
    const RGBA R{255, 0, 0}, G{0, 255, 0};
    // A column samples u = offset + scale * x, wrapped to 0..1, and reads red below 0.5. The
    // columns sit at about 0.13, 0.38, 0.63 and 0.88. Offset by 0.25 they become 0.38, 0.63, 0.88
    // and 1.13, which wraps to 0.13: red, green, green, red. An offset of -0.75 lands on the same
    // four values.
    const TilingCase cases[] = {
        {"no tiling", {0, 0}, {1, 1}, {R, R, G, G}},
        {"half a picture to the left", {0.5f, 0}, {1, 1}, {G, G, R, R}},
        {"a quarter", {0.25f, 0}, {1, 1}, {R, G, G, R}},
        {"negative offsets wrap the same way", {-0.75f, 0}, {1, 1}, {R, G, G, R}},
        {"whole offsets change nothing", {3, 0}, {1, 1}, {R, R, G, G}},
        {"two repeats", {0, 0}, {2, 1}, {R, G, R, G}},
        {"two repeats scrolled", {0.5f, 0}, {2, 1}, {G, R, G, R}},
        {"vertical scrolling leaves columns alone", {0, 0.37f}, {1, 1}, {R, R, G, G}},
    };
    auto picture = RedGreen();
    Square quad(-1, -1, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The effects are filled in directly, without a material, so this checks the drawing and
        // not ResolveEffects.
        DrawEffects effects;
        effects.offset = c.offset;
        effects.scale = c.scale;
        DrawList list;
        list.AddQuad({}, picture.get(), quad.c, {}, effects);
        auto frame = DrawAndRead(list);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Each column is read at two heights, since the colour must depend on x alone.
            EXPECT_TRUE(Near(frame.At(8 + 16 * i, 20), c.columns[i]));
            EXPECT_TRUE(Near(frame.At(8 + 16 * i, 50), c.columns[i]));
        }
    }
}

TEST_F(DrawListTest, SortingOrderThenDepthThenSubmission) {
    auto red = Solid(255, 0, 0), green = Solid(0, 255, 0), blue = Solid(0, 0, 255);
    Square quad(-1, -1, 1, 1);
    struct Case {
        const char* name;
        SortKey a, b; // a is red, added first; b is green
        RGBA expected;
    };
    // The first number of a key is the sorting order, the second the depth. Depth decides between
    // equal orders, and submission between equal keys: in the last case red is nearer (-5 against
    // 5) but loses to green's order of 1.
    const Case cases[] = {
        {"same key: the later one is on top", {0, 0}, {0, 0}, {0, 255, 0}},
        {"higher order on top", {5, 0}, {0, 0}, {255, 0, 0}},
        {"nearer (lower z) on top", {0, -1}, {0, 2}, {255, 0, 0}},
        {"order beats depth", {0, -5}, {1, 5}, {0, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        // Red goes in first in each case, so where red is expected on top it is the key that puts
        // it there.
        list.AddQuad(c.a, red.get(), quad.c, {}, {});
        list.AddQuad(c.b, green.get(), quad.c, {}, {});
        EXPECT_TRUE(Near(DrawAndRead(list).At(32, 32), c.expected));
    }
    // Many quads of one picture are one draw call.
    DrawList many;
    for (int i = 0; i < 100; ++i)
        many.AddQuad({}, blue.get(), quad.c, {}, {});
    // Draw is called directly because its return value, the number of draw calls, is what is
    // checked. The render target therefore has to be set by hand first.
    auto* frame = Graphics::frame();
    SDL_SetRenderTarget(Graphics::renderer(), frame->Handle());
    // The hundred quads share picture, key and effects, so nothing forces a break between them.
    EXPECT_EQ(many.Draw(Graphics::renderer(), FullView()), 1);
}

TEST_F(DrawListTest, AdditiveAndMultiplyBlending) {
    auto grey = Solid(128, 128, 128);
    Square quad(-1, -1, 1, 1);
    DrawEffects add;
    add.blend = BlendMode::Additive;
    DrawList list;
    list.AddQuad({}, grey.get(), quad.c, {}, add);
    // The background contributes 0.25 * 255 = 63.75, and 128 on top of it makes 191.75, expected
    // as 192.
    EXPECT_TRUE(Near(DrawAndRead(list, Color(0.25f, 0.25f, 0.25f)).At(32, 32), {192, 192, 192}));
    DrawEffects mul;
    mul.blend = BlendMode::Multiply;
    DrawList list2;
    list2.AddQuad({}, grey.get(), quad.c, {}, mul);
    // Each background channel is scaled by 128 / 255, about one half: 255 becomes 128, 128 becomes
    // 64, and 0 stays 0.
    EXPECT_TRUE(Near(DrawAndRead(list2, Color(1, 0.5f, 0)).At(32, 32), {128, 64, 0}));
}

TEST_F(DrawListTest, ViewMapsWorldToPixelsAndBack) {
    View view;
    view.center = {10, 5};
    view.orthographicSize = 4;
    view.pixelRect = {0, 0, 450, 800};
    // The orthographic size is half the view's height in world units, so 800 pixels span 8 units.
    // The width of 450 plays no part in the scale.
    EXPECT_FLOAT_EQ(view.pixelsPerUnit(), 100.f);
    Vector2 p = view.WorldToTarget({11, 6});
    EXPECT_FLOAT_EQ(p.x, 325.f);
    // World y points up and target y points down. One unit above the centre is 100 pixels less
    // than the middle row: 400 - 100 = 300, while x goes the ordinary way, 225 + 100 = 325.
    EXPECT_FLOAT_EQ(p.y, 300.f);
    Vector2 back = view.TargetToWorld(p);
    EXPECT_FLOAT_EQ(back.x, 11.f);
    EXPECT_FLOAT_EQ(back.y, 6.f);
}

} // namespace

TEST_F(DrawListTest, WhatDrawsAtAlphaZeroIsSkippedWhereItWouldChangeNothing) {
    // Counting is a setting of Graphics, not of this fixture, so it outlives the test unless it is
    // switched off again at the end.
    Graphics::SetCountingFill(true);
    auto white = Solid(255, 255, 255);
    struct Case {
        const char* name;
        BlendMode blend;
        float alpha, flash;
        int calls;
    };
    // The expected number is both the draw calls and the passes over the full view. A flash of
    // 0.001 moves a channel by at most 0.26 of a byte step, while 0.5 is plainly visible and needs
    // a pass of its own.
    const Case cases[] = {
        {"an invisible sprite", BlendMode::Alpha, 0.f, 0.f, 0},
        {"an invisible additive glow", BlendMode::Additive, 0.f, 0.f, 0},
        {"a multiply at alpha 0 still darkens", BlendMode::Multiply, 0.f, 0.f, 1},
        {"a visible sprite", BlendMode::Alpha, 0.5f, 0.f, 1},
        {"a flash too faint to show adds no pass", BlendMode::Alpha, 1.f, 0.001f, 1},
        {"a flash that shows is a second pass", BlendMode::Alpha, 1.f, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        DrawEffects effects;
        effects.blend = c.blend;
        effects.tint = Color(1, 1, 1, c.alpha);
        effects.flash = c.flash;
        // The Square is a temporary that is gone after this statement, so the list must take its
        // corners during the call and not keep the pointer.
        list.AddQuad({}, white.get(), Square(-1, -1, 1, 1).c, {}, effects);
        // Fill is gathered between BeginFrame and EndFrame, and lastFill is read after EndFrame.
        // The automatic clear is skipped so that the explicit one below is the single clear
        // counted.
        Graphics::BeginFrame();
        Graphics::SkipFrameClear(); // cleared here instead
        auto* frame = Graphics::frame();
        frame->Clear(Color(0.2f, 0.4f, 0.6f));
        SDL_SetRenderTarget(Graphics::renderer(), frame->Handle());
        const int calls = list.Draw(Graphics::renderer(), FullView());
        Graphics::EndFrame();
        EXPECT_EQ(calls, c.calls);
        // The clear is one frame of fill, each pass drawn another.
        EXPECT_NEAR(Graphics::lastFill(), 1.0 + c.calls, 1e-3);
    }
    Graphics::SetCountingFill(false);
}

TEST_F(DrawListTest, OpaqueRectanglesCoverTheViewOnlyWhereNothingShowsThrough) {
    auto opaque = Solid(10, 20, 30);
    // One step short of full alpha: invisible to the eye, yet enough for the background to show
    // through, so it must not count as cover.
    auto clear = Solid(10, 20, 30, 254);
    // The area to be covered is given in target pixels, here the whole frame, while the pieces are
    // in world units.
    const Rect all{0, 0, float(Size), float(Size)};
    struct Piece {
        std::shared_ptr<Texture> texture;
        Square square;
        float alpha = 1.f;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        bool covers;
    };
    // Gaps are small on purpose. With 32 pixels to a unit, the gap of 0.1 is about 3 pixels, and
    // stopping at 0.99 leaves about a third of a pixel open. The two meeting halves share the edge
    // y = 0 exactly, and neither covers the view alone, so the answer has to come from both.
    const std::vector<Case> cases = {
        {"one opaque rectangle over the view", {{opaque, Square(-2, -2, 2, 2)}}, true},
        {"two halves meeting",
         {{opaque, Square(-2, 0, 2, 2)}, {opaque, Square(-2, -2, 2, 0)}},
         true},
        {"two halves with a gap",
         {{opaque, Square(-2, 0.1f, 2, 2)}, {opaque, Square(-2, -2, 2, 0)}},
         false},
        {"short of the edge", {{opaque, Square(-2, -2, 2, 0.99f)}}, false},
        {"a picture with a translucent pixel", {{clear, Square(-2, -2, 2, 2)}}, false},
        {"drawn translucent", {{opaque, Square(-2, -2, 2, 2), 0.99f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        for (const Piece& p : c.pieces) {
            DrawEffects effects;
            effects.tint = Color(1, 1, 1, p.alpha);
            list.AddQuad({}, p.texture.get(), p.square.c, {}, effects);
        }
        // Nothing is drawn here; the question is answered from the list's contents, before
        // anything reaches the target.
        EXPECT_EQ(list.CoversOpaque(FullView(), all), c.covers);
    }
    // A turned square does not count, even when it covers the view.
    DrawList turned;
    // Its inside is where |x| + |y| is at most 3. The view's corners reach 2, so the view is
    // covered, but the sides are not parallel to the axes.
    const Vector2 diamond[4] = {{0, -3}, {3, 0}, {0, 3}, {-3, 0}};
    turned.AddQuad({}, opaque.get(), diamond, {}, DrawEffects{});
    EXPECT_FALSE(turned.CoversOpaque(FullView(), all));
}

TEST_F(DrawListTest, OpaqueDrawnWithoutBlendingLooksTheSame) {
    // The same opaque picture, once as it is and once with a pixel a shade from opaque so that it
    // blends: every pixel of the two frames is the same.
    std::vector<std::uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // The casts keep the low byte, so the products wrap at 256 and give neighbouring texels
        // quite different colours.
        px[i] = std::uint8_t(i * 7);
        px[i + 1] = std::uint8_t(i * 13);
        px[i + 2] = std::uint8_t(i * 29);
        px[i + 3] = 255;
    }
    auto opaque = Texture::FromPixels(16, 16, px.data());
    px[3] = 254; // the corner texel, never sampled below
    auto blended = Texture::FromPixels(16, 16, px.data());
    // Both must hold for the comparison to mean anything: otherwise the two frames could be drawn
    // in the same way.
    ASSERT_TRUE(opaque->isOpaque());
    ASSERT_FALSE(blended->isOpaque());
    auto draw = [&](Texture* p_texture) {
        DrawList list;
        DrawEffects effects;
        effects.tint = Color(0.9f, 0.8f, 1.f);
        // The UVs stay between 0.1 and 0.9. On 16 texels the lowest sample is at 1.6, where
        // filtering reads texels 1 and 2, so texel 0 with its altered alpha stays out of the
        // result.
        list.AddQuad({}, p_texture, Square(-1, -1, 1, 1).c, {0.1f, 0.9f, 0.9f, 0.1f}, effects);
        return DrawAndRead(list, Color(0.3f, 0.6f, 0.1f)).pixels;
    };
    // Compared byte for byte, without a tolerance: at full alpha, blending keeps the source and
    // adds nothing of the background.
    EXPECT_EQ(draw(opaque.get()), draw(blended.get()));
}

TEST_F(DrawListTest, FlatColourLooksAsAWhitePictureTintedWouldInEveryBlendMode) {
    // Flat colour (no picture, or the shared white one) is drawn without a picture; it must
    // blend as a white picture of that tint does, also after a draw in another blend mode.
    auto white = Solid(255, 255, 255);
    const BlendMode modes[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Multiply,
                               BlendMode::Premultiplied};
    for (BlendMode mode : modes) {
        SCOPED_TRACE(int(mode));
        auto draw = [&](Texture* p_texture) {
            DrawList list;
            DrawEffects first;
            // Picked to differ from the mode under test, so the second quad has to switch blend
            // modes and would show a mode left over from the first.
            first.blend = mode == BlendMode::Alpha ? BlendMode::Additive : BlendMode::Alpha;
            first.tint = Color(0.2f, 0.1f, 0.3f, 0.5f);
            list.AddQuad({0}, p_texture, Square(-1, -1, 0, 1).c, {}, first);
            DrawEffects effects;
            effects.blend = mode;
            effects.gradient = true;
            effects.top = Color(1.f, 0.5f, 0.2f, 0.25f);
            effects.bottom = Color(0.3f, 0.9f, 0.6f, 0.75f);
            // The higher order puts this quad over the first one. They overlap from x = -0.5 to 0,
            // so the mode is tried both on the plain background and on something already blended.
            list.AddQuad({1}, p_texture, Square(-0.5f, -1, 1, 1).c, {}, effects);
            return DrawAndRead(list, Color(0.3f, 0.6f, 0.1f)).pixels;
        };
        // An ordinary texture that happens to be white serves as the reference for the two flat
        // forms below.
        const auto pictured = draw(white.get());
        EXPECT_EQ(draw(nullptr), pictured);
        EXPECT_EQ(draw(Texture::White().get()), pictured);
    }
}

TEST_F(DrawListTest, AlphaRectanglesKeepWhatBilinearFilteringReads) {
    auto picture = [](int p_width, int p_height, auto p_alpha) {
        // Every byte starts at 200 and the loop replaces alpha alone, so the pictures differ in
        // nothing but their alpha pattern.
        std::vector<std::uint8_t> px(size_t(p_width) * p_height * 4, 200);
        for (int y = 0; y < p_height; ++y)
            for (int x = 0; x < p_width; ++x)
                px[(size_t(y) * p_width + x) * 4 + 3] = std::uint8_t(p_alpha(x, y));
        return Texture::FromPixels(p_width, p_height, px.data());
    };
    using Rects = std::vector<Texture::AlphaRect>;
    // The order of the rectangles counts too. Comparing sizes first keeps the index within both
    // lists.
    auto same = [](const Rects& a, const Rects& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x0 != b[i].x0 || a[i].y0 != b[i].y0 || a[i].x1 != b[i].x1 ||
                a[i].y1 != b[i].y1 || a[i].opaque != b[i].opaque)
                return false;
        return true;
    };
    // Not worth cutting: nothing to drop and nothing to draw unblended, or too small.
    EXPECT_EQ(picture(64, 64, [](int, int) { return 255; })->alphaRects(), nullptr);
    // Uniform half alpha has neither clear texels to drop nor opaque ones to draw unblended, so
    // the answer is null, meaning the picture is drawn whole.
    EXPECT_EQ(picture(64, 64, [](int, int) { return 128; })->alphaRects(), nullptr);
    EXPECT_EQ(picture(32, 32, [](int x, int) { return x < 16 ? 0 : 255; })->alphaRects(), nullptr);
    // Left half clear, right half opaque: the cells beside the edge are mixed, since filtering
    // reads one texel across it; the opaque column is too small to pay for its own edges.
    auto halves = picture(64, 64, [](int x, int) { return x < 32 ? 0 : 255; });
    ASSERT_NE(halves->alphaRects(), nullptr);
    // Cells are 16 texels wide. The clear cell from 16 to 32 stays because filtering at texel 31
    // reads the opaque texel 32; the cell from 0 to 16 has no such neighbour and goes.
    EXPECT_TRUE(same(*halves->alphaRects(), Rects{{16, 0, 64, 64, false}}));
    // One opaque texel on a cell's corner keeps all four cells around it.
    auto dot = picture(64, 64, [](int x, int y) { return x == 16 && y == 16 ? 255 : 0; });
    ASSERT_NE(dot->alphaRects(), nullptr);
    // Texel 15 has texel 16 as its neighbour, so the cells before the dot need it as well. The
    // cells from 32 on border texel 31, which is clear, and are dropped.
    EXPECT_TRUE(same(*dot->alphaRects(), Rects{{0, 0, 32, 32, false}}));
    // Nothing at all to draw.
    auto clear = picture(64, 64, [](int, int) { return 0; });
    ASSERT_NE(clear->alphaRects(), nullptr);
    // An empty list is not the same as null: empty means there is nothing to draw, null means
    // there are no pieces and the whole picture is drawn.
    EXPECT_TRUE(clear->alphaRects()->empty());

    // A backdrop: hills over a wide opaque foot, with a translucent haze along the ridge. A few
    // large pieces: the foot opaque, the ridge in bands; no texel drawn twice (a translucent tint
    // would show it), none left out.
    constexpr int W = 512, H = 256;
    auto alpha = [](int x, int y) {
        // The ridge stays between rows 60 and 180, so from row 180 down each column is opaque:
        // that is the wide foot. The haze is the six rows just above the ridge.
        const int ridge = 120 + int(60 * std::sin(x * 0.03));
        return y < ridge - 6 ? 0 : y < ridge ? 128 : 255;
    };
    auto hills = picture(W, H, alpha);
    ASSERT_NE(hills->alphaRects(), nullptr);
    const Rects& rects = *hills->alphaRects();
    // Cut into 16-texel cells the picture has 32 * 16 = 512 of them, so the limit holds only if
    // neighbouring cells are joined.
    EXPECT_LE(rects.size(), 24u);
    // Counts how many rectangles take in each texel: 2 would be an overlap, and 0 a hole if the
    // texel is not clear.
    std::vector<int> drawn(size_t(W) * H, 0);
    for (const auto& r : rects) {
        // The rectangles are half-open: x1 and y1 are one past the last texel.
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                ++drawn[size_t(y) * W + x];
                if (!r.opaque)
                    continue;
                // Opaque pieces hold opaque texels only, their neighbours too.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // At the picture's border the missing neighbour is replaced by the edge
                        // texel itself.
                        const int nx = std::clamp(x + dx, 0, W - 1);
                        const int ny = std::clamp(y + dy, 0, H - 1);
                        ASSERT_EQ(alpha(nx, ny), 255) << x << "," << y;
                    }
            }
    }
    // The check in the loop passes trivially when no piece is marked opaque, so at least one is
    // required here.
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const auto& r) { return r.opaque; }));
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 1);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (alpha(x, y) > 0) {
                // Clear texels are exempt: a piece may take some in, but none has to.
                ASSERT_TRUE(drawn[size_t(y) * W + x]) << x << "," << y;
            }
}

TEST_F(DrawListTest, PicturesDrawnInPiecesLookTheSame) {
    // A soft disc: opaque in the middle, fading at its rim, clear in the corners, with a colour
    // ramp so that every texel differs. The reference is the same picture with alpha kept within
    // 1 .. 254, which is drawn whole (nothing to drop, nothing opaque) and differs by at most 1.
    constexpr int W = 128, H = 96;
    auto make = [&](bool p_whole) {
        std::vector<std::uint8_t> px(W * H * 4);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The disc is centred on texel (64, 48) with a radius of 40 texels, so r is 1 at
                // the rim.
                const float dx = (x - W / 2) / 40.f, dy = (y - H / 2) / 40.f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Opaque up to r = 0.8, or 32 texels, then falling evenly to 0 at the rim: r = 0.9
                // gives 0.1 / 0.2 * 255, about 127.
                int a = r < 0.8f ? 255 : r > 1.f ? 0 : int((1.f - r) / 0.2f * 255.f);
                if (p_whole)
                    a = std::clamp(a, 1, 254);
                std::uint8_t* p = &px[(size_t(y) * W + x) * 4];
                // With x up to 127 and y up to 95 the ramps stay within a byte, so colours change
                // smoothly and a misplaced piece shows as a difference.
                p[0] = std::uint8_t(x * 2);
                p[1] = std::uint8_t(y * 2);
                p[2] = std::uint8_t(255 - x);
                p[3] = std::uint8_t(a);
            }
        return Texture::FromPixels(W, H, px.data());
    };
    auto pieces = make(false), whole = make(true);
    // These two make sure that one picture really is cut and the other really is drawn whole.
    ASSERT_NE(pieces->alphaRects(), nullptr);
    ASSERT_EQ(whole->alphaRects(), nullptr);
    struct Case {
        const char* name;
        Vector2 offset, scale;
        Color tint;
        BlendMode blend;
    };
    // The scrolled case samples more than one width of the picture, so pieces must be placed
    // correctly across the seam between repeats.
    const Case cases[] = {
        {"as it is", {0, 0}, {1, 1}, Color::white(), BlendMode::Alpha},
        {"tinted and translucent", {0, 0}, {1, 1}, Color(1, 0.5f, 0.8f, 0.6f), BlendMode::Alpha},
        {"scrolled and repeated", {0.3f, 0.1f}, {1.5f, 1}, Color::white(), BlendMode::Alpha},
        {"additive", {0, 0}, {1, 1}, Color(1, 1, 1, 0.7f), BlendMode::Additive},
    };
    Graphics::SetCountingFill(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns the frame and passes the fill back through p_fill, so one drawing supplies both
        // the pixels and the cost.
        auto draw = [&](Texture* p_texture, double& p_fill) {
            DrawList list;
            DrawEffects effects;
            effects.offset = c.offset;
            effects.scale = c.scale;
            effects.tint = c.tint;
            effects.blend = c.blend;
            effects.flash = 0.3f; // the flash pass is cut the same way
            list.AddQuad({}, p_texture, Square(-0.9f, -0.7f, 0.8f, 0.9f).c,
                         {0.05f, 0.95f, 0.9f, 0.f}, effects);
            Graphics::BeginFrame();
            Graphics::SkipFrameClear();
            auto frame = DrawAndRead(list, Color(0.2f, 0.4f, 0.6f));
            Graphics::EndFrame();
            // Read after EndFrame, as the total belongs to the finished frame.
            p_fill = Graphics::lastFill();
            return frame;
        };
        double cutFill = 0, wholeFill = 0;
        auto cut = draw(pieces.get(), cutFill), reference = draw(whole.get(), wholeFill);
        int worst = 0;
        // Every fourth byte is alpha and is left out: the comparison is about visible colour.
        for (size_t i = 0; i < cut.pixels.size(); ++i)
            if (i % 4 != 3)
                worst = std::max(worst, std::abs(int(cut.pixels[i]) - int(reference.pixels[i])));
        // The reference's alpha may already be off by 1, and the flash pass and rounding can add
        // to that, so up to 2 is accepted.
        EXPECT_LE(worst, 2);
        // Few wide pieces take in most of the disc's clear corners: no more fill than whole.
        EXPECT_LT(cutFill, wholeFill * 1.01);
    }
    // Switched off again for whatever runs next in the same process.
    Graphics::SetCountingFill(false);
}
