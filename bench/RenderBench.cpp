// One offscreen frame of 500 sprites and 200 particles at 540 x 960, and the same scene's update
// without drawing. The frame ends with a one-pixel read-back so the GPU work is counted too; the
// fill counter is the screens of pixels the frame covered.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/runtime/Runtime.h"
#include "platform/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// Returns an n by n RGBA sprite holding an opaque disc on a transparent square. Each index is
// turned into offsets from the centre: i = 2080 gives x = 0, y = 0 and alpha 255, while i = 0
// gives -32, -32, and 2048 is not below 1024, so the corner gets alpha 0. The colour bytes are
// written in the corners too; only alpha cuts the shape.
std::shared_ptr<Sprite> MakeSprite(std::uint8_t p_shade) {
    const int n = 64;
    std::vector<std::uint8_t> px(n * n * 4);
    for (int i = 0; i < n * n; ++i) {
        int x = i % n - n / 2, y = i / n - n / 2;
        bool inside = x * x + y * y < (n / 2) * (n / 2);
        px[i * 4] = p_shade;
        px[i * 4 + 1] = static_cast<std::uint8_t>(255 - p_shade);
        px[i * 4 + 2] = 128;
        px[i * 4 + 3] = inside ? 255 : 0;
    }
    auto texture = Texture::FromPixels(n, n, px.data());
    return Sprite::Create(texture, {0, 0, float(n), float(n)});
}

// A scene like a busy run: five kinds of sprite in their own sorting orders, a few of them
// tinted, flashing or desaturated, and a particle effect holding 200 particles.
struct Scene {
    // Built before the constructor's body runs, so a runtime already exists when the first object
    // is created.
    Runtime runtime;
    // Not owned: it points at a component of the scene's "Particles" object, and the benchmarks
    // read its count at the end.
    ParticleSystem* particles = nullptr;
    explicit Scene() {
        Time::Reset();
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;
        std::vector<std::shared_ptr<Sprite>> kinds;
        for (int k = 0; k < 5; ++k)
            kinds.push_back(MakeSprite(static_cast<std::uint8_t>(40 * k)));
        auto flash = std::make_shared<Material>();
        flash->SetFloat("_FlashAmount", 0.5f);
        auto grey = std::make_shared<Material>();
        grey->SetFloat("_EffectAmount", 0.5f);
        // A fixed seed puts every sprite in the same place on each run, so timings can be
        // compared.
        std::uint32_t seed = 1;
        auto next = [&] {
            // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The top 24 bits
            // fit a float exactly, so the result stays in [0, 1): the first call yields 3967065 /
            // 16777216, about 0.236.
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < 500; ++i) {
            GameObject* go = GameObject::Create("Sprite");
            // The braces evaluate left to right, so x takes the first number and y the second:
            // 0.236 puts the first sprite at x = -1.48. The area, 5.6 by 10, has nearly the
            // proportions of the 540 x 960 frame.
            go->transform()->SetPosition({next() * 5.6f - 2.8f, next() * 10.f - 5.f, 0});
            go->transform()->SetLocalRotation(next() * 360.f);
            auto* r = go->AddComponent<SpriteRenderer>();
            int kind = i % 5;
            r->sprite = kinds[kind];
            r->sortingOrder = kind;
            r->color = Color(1, 1, 1, 0.9f);
            // Ten sprites (0, 50, ... 450) share the flash material and ten others (25, 75, ...
            // 475) the grey one. All twenty are of kind 0, since both remainders are multiples of
            // 5, so the material changes fall within a single sorting order.
            if (i % 50 == 0)
                r->sharedMaterial = flash;
            if (i % 50 == 25)
                r->sharedMaterial = grey;
        }
        GameObject* fx = GameObject::Create("Particles");
        particles = fx->AddComponent<ParticleSystem>();
        // At 400 a second the cap is reached in about half a second, and the long lifetime keeps
        // the effect full from then on. A shorter lifetime would let the count vary while frames
        // are timed.
        particles->maxParticles = 200;
        particles->rateOverTime = 400;
        particles->startLifetime = 1000;
        particles->startSpeed = MinMaxValue(0.f, 0.01f);
        particles->startSize = MinMaxValue(0.1f, 0.3f);
        particles->shape = ParticleShape::Box;
        particles->boxSize = {5, 9};
        particles->sortingOrder = 10;
        runtime.Frames(60); // fills the particle effect
    }
};

// Reading a pixel back makes SDL carry out the drawing queued so far before it returns; the value
// itself is dropped. It needs an initialised renderer and leaves the frame texture as the render
// target.
void Finish() {
    std::uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_SetRenderTarget(Graphics::renderer(), Graphics::frame()->Handle());
    SDL_RenderReadPixels(Graphics::renderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// Draws the same unmoving scene again and again: no update runs between the timed frames, so only
// drawing and the read-back are measured.
void BM_DrawFrame500Sprites200Particles(benchmark::State& state) {
    if (!Graphics::Init(true, 540, 960)) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    {
        // The inner block destroys the scene, and with it the sprites' hold on their textures,
        // before Graphics::Shutdown takes the renderer away.
        Scene scene;
        // One untimed frame first, so work done only on the first draw stays out of the result.
        Graphics::RenderFrame();
        Finish();
        for (auto _ : state) {
            Graphics::RenderFrame();
            Finish();
        }
        // Fill is counted on one extra frame after the loop, which keeps the cost of counting out
        // of the timed frames. The draw call and fill counters below describe this frame.
        Graphics::SetCountingFill(true);
        Graphics::RenderFrame();
        Graphics::SetCountingFill(false);
        state.counters["particles"] = scene.particles->particleCount();
        state.counters["draw_calls"] = Graphics::lastDrawCalls();
        state.counters["fill_screens"] = Graphics::lastFill();
        state.SetLabel(Graphics::rendererName());
    }
    Graphics::Shutdown();
}
BENCHMARK(BM_DrawFrame500Sprites200Particles)->Unit(benchmark::kMillisecond);

// Calls no Graphics::Init, and steps a fixed 1/60 s so that each iteration advances the same game
// time.
void BM_UpdateFrameWithoutDrawing(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        scene.runtime.Frame(1.f / 60.f);
    state.counters["particles"] = scene.particles->particleCount();
}
BENCHMARK(BM_UpdateFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

} // namespace
