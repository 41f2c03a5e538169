// What canvases draw, read back from the frame: sliced borders that keep their size, fills from a
// side and about the centre, fitted pictures, group opacity, masks, drawing order over the world,
// and text that wraps, shrinks to fit and stays inside its rectangle.
#include <cstdint>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "support/UITest.h"

using namespace Engine;

namespace {

struct RGB {
    int r, g, b;
};

class GraphicDrawTest : public UITest::Fixture {
public:
    static void SetUpTestSuite() { Open(540, 960); }
    static void TearDownTestSuite() { Graphics::Shutdown(); }

protected:
    void SetUp() override {
        Fixture::SetUp();
        canvas = MakeCanvas();
    }
    // Draws one frame (no camera: the frame starts black) and reads it.
    void Draw() {
        Graphics::RenderFrame();
        ASSERT_TRUE(Graphics::ReadFrame(pixels, width, height));
    }
    // x from the left, y from the top, in screen pixels.
    RGB At(int p_x, int p_y) const {
        size_t i = (size_t(p_y) * width + p_x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool Is(RGB p_c, int r, int g, int b, int p_tolerance = 6) {
        return std::abs(p_c.r - r) <= p_tolerance && std::abs(p_c.g - g) <= p_tolerance &&
               std::abs(p_c.b - b) <= p_tolerance;
    }
    static std::string Str(RGB c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
               ")";
    }
    // A 300 x 300 canvas-unit image at the centre: 150 x 150 pixels from (195, 405).
    Image* Square(std::shared_ptr<Sprite> p_sprite = nullptr) {
        GameObject* go = MakeCentred("Square", canvas, {0, 0}, {300, 300});
        auto* image = go->AddComponent<Image>();
        image->sprite = std::move(p_sprite);
        return image;
    }
    // A 30 x 30 picture: red corners, green edges, a blue middle, 10-pixel borders.
    static std::shared_ptr<Sprite> NineSlice() {
        std::vector<std::uint8_t> rgba(30 * 30 * 4);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
                std::uint8_t* p = &rgba[size_t(y * 30 + x) * 4];
                p[0] = edges == 2 ? 255 : 0;
                p[1] = edges == 1 ? 255 : 0;
                p[2] = edges == 0 ? 255 : 0;
                p[3] = 255;
            }
        auto texture = Texture::FromPixels(30, 30, rgba.data());
        texture->SetFilterMode(FilterMode::Point);
        auto sprite = Sprite::Create(texture, {0, 0, 30, 30});
        sprite->border = {10, 10, 10, 10};
        return sprite;
    }

    GameObject* canvas = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(GraphicDrawTest, SlicedBordersKeepTheirSizeWhileTheMiddleStretches) {
    Image* image = Square(NineSlice());
    image->type = ImageType::Sliced;
    Draw();
    // Borders of 10 canvas units are 5 pixels here, whatever the image's size.
    EXPECT_TRUE(Is(At(197, 407), 255, 0, 0)) << Str(At(197, 407));
    EXPECT_TRUE(Is(At(270, 407), 0, 255, 0)) << Str(At(270, 407));
    EXPECT_TRUE(Is(At(197, 480), 0, 255, 0)) << Str(At(197, 480));
    EXPECT_TRUE(Is(At(270, 480), 0, 0, 255)) << Str(At(270, 480));
    EXPECT_TRUE(Is(At(202, 412), 0, 0, 255)) << Str(At(202, 412));
    image->fillCenter = false;
    Draw();
    EXPECT_TRUE(Is(At(270, 480), 0, 0, 0)) << Str(At(270, 480));
    // Simple stretches the whole picture: its corners take a third of the image.
    image->type = ImageType::Simple;
    Draw();
    EXPECT_TRUE(Is(At(230, 440), 255, 0, 0)) << Str(At(230, 440));
}

TEST_F(GraphicDrawTest, FilledImagesShowTheirShareFromASideOrAboutTheCentre) {
    Image* image = Square();
    image->type = ImageType::Filled;
    image->fillAmount = 0.5f;
    Draw();
    EXPECT_TRUE(Is(At(230, 480), 255, 255, 255));
    EXPECT_TRUE(Is(At(310, 480), 0, 0, 0));
    image->fillOrigin = 1; // from the right
    Draw();
    EXPECT_TRUE(Is(At(230, 480), 0, 0, 0));
    EXPECT_TRUE(Is(At(310, 480), 255, 255, 255));
    image->fillMethod = FillMethod::Vertical;
    image->fillOrigin = 0; // from the bottom
    Draw();
    EXPECT_TRUE(Is(At(270, 520), 255, 255, 255));
    EXPECT_TRUE(Is(At(270, 440), 0, 0, 0));

    // A quarter clockwise from the top is the upper right quarter; three quarters leave the upper
    // left.
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 2;
    image->fillAmount = 0.25f;
    Draw();
    EXPECT_TRUE(Is(At(310, 440), 255, 255, 255)) << Str(At(310, 440));
    EXPECT_TRUE(Is(At(230, 440), 0, 0, 0)) << Str(At(230, 440));
    EXPECT_TRUE(Is(At(310, 520), 0, 0, 0)) << Str(At(310, 520));
    image->fillAmount = 0.75f;
    Draw();
    EXPECT_TRUE(Is(At(310, 520), 255, 255, 255));
    EXPECT_TRUE(Is(At(230, 520), 255, 255, 255));
    EXPECT_TRUE(Is(At(230, 440), 0, 0, 0));
    image->fillClockwise = false;
    Draw();
    EXPECT_TRUE(Is(At(230, 440), 255, 255, 255));
    EXPECT_TRUE(Is(At(310, 440), 0, 0, 0));
    image->fillAmount = 0.f;
    Draw();
    EXPECT_TRUE(Is(At(270, 480), 0, 0, 0));
}

TEST_F(GraphicDrawTest, GroupsFadeBranchesMasksClipThemAndCanvasesDrawOverTheWorld) {
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    Image* image = Square();
    image->color = {1, 0, 0, 1};
    Draw();
    EXPECT_TRUE(Is(At(270, 480), 255, 0, 0)) << Str(At(270, 480)); // over the camera's blue
    EXPECT_TRUE(Is(At(20, 20), 0, 0, 255));

    auto* group = canvas->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Draw();
    EXPECT_TRUE(Is(At(270, 480), 128, 0, 128, 8)) << Str(At(270, 480));
    group->alpha = 1.f;

    // A mask as wide as the left half of the square clips the rest away.
    GameObject* view =
        MakeRect("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {150, 300});
    view->AddComponent<RectMask2D>();
    image->transform()->SetParent(view->transform(), false);
    image->GetComponent<RectTransform>()->anchoredPosition = {75, 0};
    Draw();
    EXPECT_TRUE(Is(At(230, 480), 255, 0, 0)) << Str(At(230, 480));
    EXPECT_TRUE(Is(At(310, 480), 0, 0, 255)) << Str(At(310, 480));
}

TEST_F(GraphicDrawTest, AHiddenBranchIsSkippedUntilItShowsButAChildThatIgnoresItStillDraws) {
    // A screen kept at alpha 0 until it opens, with a text and a badge that ignores the fade.
    GameObject* screen = MakeCentred("Screen", canvas, {0, 0}, {1080, 1920});
    auto* fade = screen->AddComponent<CanvasGroup>();
    fade->alpha = 0.f;
    auto* title = MakeCentred("Title", screen, {0, 300}, {800, 200})->AddComponent<Text>();
    title->text = "Game over";
    title->fontSize = 80;
    GameObject* badge = MakeCentred("Badge", screen, {0, -300}, {200, 200});
    badge->AddComponent<Image>()->color = {0, 1, 0, 1};
    auto* own = badge->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    Draw();
    EXPECT_EQ(Canvas::lastGraphicCount(), 1);
    EXPECT_TRUE(Is(At(270, 630), 0, 255, 0)) << Str(At(270, 630));
    int lit = 0;
    for (int y = 280; y < 380; ++y)
        for (int x = 70; x < 470; ++x)
            lit += At(x, y).r > 128;
    EXPECT_EQ(lit, 0);

    fade->alpha = 1.f;
    Draw();
    EXPECT_EQ(Canvas::lastGraphicCount(), 2);
    for (int y = 280; y < 380; ++y)
        for (int x = 70; x < 470; ++x)
            lit += At(x, y).r > 128;
    EXPECT_GT(lit, 50);
}

TEST_F(GraphicDrawTest, OverlapsKeepTheirOrderWhileApartGraphicsShareDrawCalls) {
    std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    auto other = Sprite::Create(Texture::FromPixels(4, 4, white.data()), {0, 0, 4, 4});
    auto place = [&](const std::string& p_name, Vector2 p_position, Vector2 p_size, Color p_color,
                     std::shared_ptr<Sprite> p_sprite) {
        auto* image = MakeCentred(p_name, canvas, p_position, p_size)->AddComponent<Image>();
        image->color = p_color;
        image->sprite = std::move(p_sprite);
    };
    // Red, then blue over it, then red again over the blue: the last red must stay on top even
    // though it could share the first one's texture.
    place("A", {-100, 0}, {200, 200}, {1, 0, 0, 1}, nullptr);
    place("B", {0, 0}, {200, 200}, {0, 0, 1, 1}, other);
    place("C", {100, 0}, {200, 200}, {1, 0, 0, 1}, nullptr);
    Draw();
    EXPECT_TRUE(Is(At(250, 480), 0, 0, 255)) << Str(At(250, 480)); // B over A
    EXPECT_TRUE(Is(At(290, 480), 255, 0, 0)) << Str(At(290, 480)); // C over B
    EXPECT_EQ(Graphics::lastDrawCalls(), 3);
    runtime.Clear();

    // Twenty graphics apart, alternating two textures: one call per texture.
    canvas = MakeCanvas();
    for (int i = 0; i < 20; ++i)
        place("Tile " + std::to_string(i), {float(i % 5) * 200 - 400, float(i / 5) * 200 - 300},
              {150, 150}, Color::white(), i % 2 ? other : nullptr);
    Draw();
    EXPECT_EQ(Canvas::lastGraphicCount(), 20);
    EXPECT_EQ(Graphics::lastDrawCalls(), 2);
}

TEST_F(GraphicDrawTest, PreserveAspectFitsThePictureInsideItsRectangle) {
    std::vector<std::uint8_t> white(20 * 10 * 4, 255);
    Image* image =
        Square(Sprite::Create(Texture::FromPixels(20, 10, white.data()), {0, 0, 20, 10}));
    image->preserveAspect = true;
    Draw();
    EXPECT_TRUE(Is(At(270, 480), 255, 255, 255));
    EXPECT_TRUE(Is(At(270, 415), 0, 0, 0))
        << Str(At(270, 415)); // above the fitted half-height picture
    EXPECT_EQ(image->nativeSize(), Vector2(20, 10));
    image->SetNativeSize();
    EXPECT_EQ(image->GetComponent<RectTransform>()->rect().width, 20);
}

TEST_F(GraphicDrawTest, TextWrapsShrinksToFitAndStaysInItsRectangle) {
    GameObject* go = MakeCentred("Label", canvas, {0, 0}, {400, 300});
    auto* text = go->AddComponent<Text>();
    text->text = "a flock of birds flaps over the water";
    text->fontSize = 60;
    auto lines = text->lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_LE(text->textSize().x, 400.f);
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(text->lines().size(), 1u);
    EXPECT_GT(text->textSize().x, 400.f);
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->text = "antidisestablishmentarianism"; // one word longer than the line stands alone
    EXPECT_EQ(text->lines().size(), 1u);

    // Best fit: a long word shrinks until it fits the width, but not below the smallest size.
    text->bestFit = true;
    text->minSize = 10;
    EXPECT_LT(text->shownFontSize(), 60);
    EXPECT_LE(text->textSize().x, 400.f);
    text->minSize = 50;
    EXPECT_EQ(text->shownFontSize(), 50);

    // Drawn white on black: lit pixels inside the rectangle (200 x 150 pixels around the centre),
    // none outside it.
    text->bestFit = false;
    text->text = "Tavvik";
    text->fontSize = 80;
    Draw();
    int inside = 0, outside = 0;
    for (int y = 380; y < 580; ++y)
        for (int x = 120; x < 420; ++x) {
            bool lit = At(x, y).r > 128;
            bool in = x >= 170 && x < 370 && y >= 405 && y < 555;
            (in ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // Aligned to the left, the text starts at the rectangle's left edge.
    text->alignment = TextAnchor::MiddleLeft;
    Draw();
    int leftmost = 540;
    for (int y = 405; y < 555; ++y)
        for (int x = 120; x < 420; ++x)
            if (At(x, y).r > 128)
                leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 170);
    EXPECT_LT(leftmost, 180);
}

} // namespace
