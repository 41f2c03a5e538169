// A screen of 300 interface elements (100 cards: a sliced frame, an icon and a label, in a paging
// strip): its layout when nothing moves, when every card moves, and its drawing into the frame.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/data/Resources.h"
#include "platform/render/Graphics.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Engine;

namespace {

// Holds the runtime by pointer so that it can be created after graphics and the content root are
// ready, and destroyed before graphics shut down. The card pointers are not owned and end with the
// runtime's objects.
struct Screen300 {
    std::unique_ptr<Runtime> runtime;
    std::vector<RectTransform*> cards;

    Screen300() {
        Graphics::Init(true, 540, 960);
        Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        runtime = std::make_unique<Runtime>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        auto card = Sprite::Find("ui_card");
        auto icon = Sprite::Find("icon_star");
        for (int i = 0; i < 100; ++i) {
            GameObject* go = GameObject::Create("Card", canvas->transform());
            auto* rt = go->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->pivot = {0, 1};
            rt->sizeDelta = {200, 180};
            // Five columns 216 apart and twenty rows 96 apart. Card 7 is in column 2, row 1, at
            // (440, -104). Cards are 200 by 180, so columns leave a gap of 16 while each row
            // overlaps the next by 84. The integer division has to happen before the cast, or rows
            // would get fractional positions.
            rt->anchoredPosition = {float(i % 5) * 216 + 8, -float(i / 5) * 96 - 8};
            auto* frame = go->AddComponent<Image>();
            frame->sprite = card;
            frame->type = ImageType::Sliced;
            GameObject* pic = GameObject::Create("Icon", go->transform());
            auto* prt = pic->AddComponent<RectTransform>();
            // Equal anchors make a point, so sizeDelta is the icon's full size.
            prt->anchorMin = prt->anchorMax = {0.5f, 0.6f};
            prt->sizeDelta = {90, 90};
            pic->AddComponent<Image>()->sprite = icon;
            GameObject* label = GameObject::Create("Label", go->transform());
            auto* lrt = label->AddComponent<RectTransform>();
            // The anchors span the card's full width and its lowest 30%, so a zero sizeDelta makes
            // the label exactly that area, 200 by 54.
            lrt->anchorMin = {0, 0};
            lrt->anchorMax = {1, 0.3f};
            lrt->sizeDelta = {0, 0};
            auto* text = label->AddComponent<Text>();
            text->text = "Card " + std::to_string(i);
            text->fontSize = 36;
            cards.push_back(rt);
        }
        Graphics::RenderFrame(); // texts rasterised once, as on a real screen
    }
    ~Screen300() {
        // Objects go first, then the runtime, and graphics last, since the images and texts were
        // drawn through it.
        runtime->Clear();
        runtime.reset();
        Graphics::Shutdown();
    }
};

// Built by the first benchmark that asks, before its timed loop, and kept until the program exits.
// All the benchmarks here share this screen, so what one changes the next one sees.
Screen300& Shared() {
    static Screen300 screen;
    return screen;
}

// Nothing changes between passes, which gives the baseline for the moving case. The element count
// is a constant (100 cards of three objects), not a measurement.
void BM_LayoutStill(benchmark::State& state) {
    Shared();
    for (auto _ : state)
        Canvas::ForceUpdateCanvases();
    state.counters["elements"] = 300;
}
BENCHMARK(BM_LayoutStill);

void BM_LayoutEveryCardMoving(benchmark::State& state) {
    Screen300& s = Shared();
    float nudge = 0;
    for (auto _ : state) {
        // Nudge cycles through twelve values, 0 to 11: six move the cards right and six left, so a
        // full cycle returns them to where they began. From the start they go 5 left, then 6
        // right, then 1 left. A run that stops mid-cycle leaves its offset on the shared cards.
        nudge = nudge > 10 ? 0 : nudge + 1;
        for (RectTransform* rt : s.cards)
            rt->anchoredPosition.x += nudge > 5 ? 1.f : -1.f;
        Canvas::ForceUpdateCanvases();
    }
    state.counters["elements"] = 300;
}
BENCHMARK(BM_LayoutEveryCardMoving);

// Layout and drawing, handed to the driver (what a frame costs on the main thread).
void BM_LayoutAndDraw(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        Graphics::RenderFrame();
        // The flush passes SDL's queued commands to the driver without waiting for the picture to
        // be finished.
        SDL_RenderFlush(Graphics::renderer());
    }
    state.counters["drawCalls"] = Graphics::lastDrawCalls();
    state.counters["graphics"] = Canvas::lastGraphicCount();
}
BENCHMARK(BM_LayoutAndDraw)->Unit(benchmark::kMillisecond);

// The same with the picture read back, so the rasterising itself is counted.
void BM_LayoutDrawAndFinish(benchmark::State& state) {
    Shared();
    // Kept outside the loop so its storage can be reused between frames. Copying the picture out
    // is part of this time, on top of the rasterising.
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
        Graphics::RenderFrame();
        Graphics::ReadFrame(pixels, w, h);
    }
}
BENCHMARK(BM_LayoutDrawAndFinish)->Unit(benchmark::kMillisecond);

} // namespace
