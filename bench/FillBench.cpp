// What one 540x960 screen of fill costs the GL driver, by kind: flat colour (the sky's gradient),
// a picture sampled nearest or bilinear (every picture of the game), each replacing what is under
// it or blended over it, from a picture the screen's size or from one twice as big (the art's
// reference size, drawn at half as the sky's layers are). Each screen is finished before the next
// is drawn, as one frame's draws are: a driver may drop a draw that a later opaque one covers.
// Counter: nanoseconds of CPU a pixel. Without a GPU this is the floor under a drawn frame, which
// holds about one screen of flat sky and one of pictures.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"

using namespace Engine;

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

enum Kind { FlatOpaque, FlatBlended, NearestOpaque, NearestBlended, LinearOpaque, LinearBlended };

void BM_ScreenOfFill(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const int scale = static_cast<int>(state.range(1)); // picture texels a screen pixel, across
    if (!Graphics::Init(true, Graphics::DefaultWidth, Graphics::DefaultHeight)) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    SDL_Renderer* renderer = Graphics::renderer();
    const int w = Graphics::width(), h = Graphics::height();
    const int tw = w * scale, th = h * scale;
    std::vector<std::uint8_t> rgba(size_t(tw) * th * 4);
    std::uint32_t seed = 1;
    for (auto& byte : rgba) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
    SDL_UpdateTexture(picture, nullptr, rgba.data(), tw * 4);
    const bool flat = kind == FlatOpaque || kind == FlatBlended;
    const bool blended = kind == FlatBlended || kind == NearestBlended || kind == LinearBlended;
    const SDL_BlendMode blend = blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    SDL_SetTextureScaleMode(picture, kind == LinearOpaque || kind == LinearBlended
                                         ? SDL_ScaleModeLinear
                                         : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(picture, blend);
    SDL_SetRenderDrawBlendMode(renderer, blend);
    const auto fw = float(w), fh = float(h);
    const SDL_Vertex quad[4] = {{{0, 0}, {255, 255, 255, 230}, {0, 0}},
                                {{fw, 0}, {200, 230, 255, 230}, {1, 0}},
                                {{fw, fh}, {120, 180, 255, 230}, {1, 1}},
                                {{0, fh}, {150, 200, 255, 230}, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderTarget(renderer, Graphics::frame()->Handle());
    auto draw = [&] {
        SDL_RenderGeometry(renderer, flat ? nullptr : picture, quad, 4, indices, 6);
        SDL_RenderFlush(renderer);
        if (finish)
            finish();
    };
    draw(); // the driver builds its pipeline for this kind here
    const double start = ProcessSeconds();
    for (auto _ : state)
        draw();
    const double seconds = ProcessSeconds() - start;
    state.counters["ns_per_pixel"] =
        seconds * 1e9 / (double(state.iterations()) * double(w) * double(h));
    state.SetLabel(Graphics::rendererName());
    SDL_DestroyTexture(picture);
    Graphics::Shutdown();
}
BENCHMARK(BM_ScreenOfFill)
    ->ArgNames({"kind", "texels_per_pixel"})
    ->ArgsProduct({{FlatOpaque, FlatBlended}, {1}})
    ->ArgsProduct({{NearestOpaque, NearestBlended, LinearOpaque, LinearBlended}, {1, 2}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
